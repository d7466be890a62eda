// NumberText: whole numbers as the user reads them, with the digit grouping
// of ICU's default locale (from LANG/LC_ALL unless a test sets another).
// One ICU formatter is kept and rebuilt only when the default locale changes,
// since building one is costly. Not thread-safe: call from the GUI thread.
#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// n with the default locale's digit grouping: 1234567 → "1,234,567" in
// en_US, "1.234.567" in de_DE. Plain digits if ICU fails.
QString groupedInteger(int64_t n);

}  // namespace platform
