// NumberText: whole numbers as the user reads them, in the forms of an ICU
// locale (by default ICU's default locale, from LANG/LC_ALL unless a test
// sets another). One formatter of each form is kept and rebuilt only when
// the locale asked for changes, since building one loads the locale's number
// data, which costs far more than a format. Not thread-safe: call from the
// GUI thread.
#pragma once

#include <QString>

#include <unicode/locid.h>

#include <cstdint>

namespace platform {

// n with the locale's digit grouping: 1234567 → "1,234,567" in en_US,
// "1.234.567" in de_DE. Plain digits if ICU fails.
QString groupedInteger(int64_t n, const icu::Locale& locale = icu::Locale::getDefault());

// n in the locale's short compact notation: 1234 → "1.2K" in en_US. Plain
// digits if ICU fails.
QString compactInteger(int64_t n, const icu::Locale& locale = icu::Locale::getDefault());

}  // namespace platform
