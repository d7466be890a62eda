// ComposeTable: the compose table the user's applications use, so that the
// characters counted after a dead key or a Compose sequence are the ones the
// application showed.
//
// The locale is the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty, else "C". xkbcommon then reads $XCOMPOSEFILE, else ~/.XCompose, else
// the locale's table under /usr/share/X11/locale. A locale without a table
// falls back to the table of "C"; when even that does not load there is no
// table and keys type their own text.
#pragma once

#include <QByteArray>

#include <xkbcommon/xkbcommon-compose.h>

namespace platform {

QByteArray composeLocale();

// A new table (the caller unrefs it) or null.
xkb_compose_table* newUserComposeTable(xkb_context* context);

}  // namespace platform
