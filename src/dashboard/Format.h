// Format: the number, share and date texts that every dashboard page shows.
// Counts carry the user's locale's digit grouping (ICU); speeds and other
// whole numbers use plain ASCII digits; texts made with "%.1f" always use a
// point, whatever the locale. Dates come from ICU date-field skeletons in the
// user's locale. The locale is ICU's default (from LANG/LC_ALL unless a test
// sets another).
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace format {

// "–" (U+2013): the text of a missing value.
inline const QString kMissing = QStringLiteral("\u2013");

// n with the locale's digit grouping: 1234567 → "1,234,567" in en_US.
QString grouped(int64_t n);
// v cut toward zero to a whole number, plain digits: 63.9 → "63", -2.5 → "-2".
QString whole(double v);
// v rounded to the nearest whole number, halves away from zero (2.5 → 3,
// -2.5 → -3).
int64_t roundHalfAway(double v);
// v as "%.1f" writes it in the C locale: 2.25 → "2.2", 1/3 → "0.3". (The
// dashboard refreshes such texts on every key: this costs far less than
// QString::asprintf.)
QString oneDecimal(double v);
// The share of part in whole: "%.1f%%" of part / whole × 100 when whole ≥ 1,
// else "–". 1 of 3 → "33.3%".
QString share(double part, double whole);
// A date in the locale's best pattern for an ICU skeleton such as "EEEMMMd"
// or "MMMMy".
QString date(QDate day, const char* skeleton);

}  // namespace format
