#include "platform/ComposeTable.h"

namespace platform {

QByteArray composeLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty()) return value;
  }
  return "C";
}

xkb_compose_table* newUserComposeTable(xkb_context* context) {
  if (!context) return nullptr;
  const QByteArray locale = composeLocale();
  xkb_compose_table* table = xkb_compose_table_new_from_locale(
      context, locale.constData(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (!table && locale != "C")
    table = xkb_compose_table_new_from_locale(context, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
  return table;
}

}  // namespace platform
