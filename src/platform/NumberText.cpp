#include "platform/NumberText.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <memory>
#include <string>

namespace platform {
namespace {

const icu::number::LocalizedNumberFormatter& integerFormatter() {
  static std::string localeName;
  static std::unique_ptr<icu::number::LocalizedNumberFormatter> formatter;
  const icu::Locale& locale = icu::Locale::getDefault();
  if (!formatter || localeName != locale.getName()) {
    localeName = locale.getName();
    formatter = std::make_unique<icu::number::LocalizedNumberFormatter>(
        icu::number::NumberFormatter::withLocale(locale).grouping(
            UNUM_GROUPING_AUTO));
  }
  return *formatter;
}

}  // namespace

QString groupedInteger(int64_t n) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString s =
      integerFormatter().formatInt(n, status).toString(status);
  if (U_FAILURE(status)) return QString::number(n);
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

}  // namespace platform
