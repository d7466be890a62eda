#include "platform/NumberText.h"

#include <unicode/numberformatter.h>

#include <optional>
#include <string>

namespace platform {
namespace {

enum class Form { grouped, compact };

const icu::number::LocalizedNumberFormatter& formatter(Form form, const icu::Locale& locale) {
  struct Kept {
    std::string locale;
    std::optional<icu::number::LocalizedNumberFormatter> f;
  };
  static Kept kept[2];
  Kept& k = kept[form == Form::compact];
  if (!k.f || k.locale != locale.getName()) {
    k.locale = locale.getName();
    // Each form keeps the locale's own grouping for it: compact notation
    // leaves four-digit numbers ungrouped in some locales ("1234" in de_DE).
    const auto f = icu::number::NumberFormatter::withLocale(locale);
    k.f = form == Form::compact ? f.notation(icu::number::Notation::compactShort())
                                : f.grouping(UNUM_GROUPING_AUTO);
  }
  return *k.f;
}

QString format(Form form, int64_t n, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString s = formatter(form, locale).formatInt(n, status).toString(status);
  if (U_FAILURE(status)) return QString::number(n);
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

}  // namespace

QString groupedInteger(int64_t n, const icu::Locale& locale) {
  return format(Form::grouped, n, locale);
}

QString compactInteger(int64_t n, const icu::Locale& locale) {
  return format(Form::compact, n, locale);
}

}  // namespace platform
