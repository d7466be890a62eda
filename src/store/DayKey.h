// Day keys: the text "yyyy-MM-dd" of a local calendar date (Gregorian, ASCII
// digits, whatever the user's locale), the name of each record in the store
// and the statistics file. Parsing is strict: "2024-3-7" and "07.03.2024" give
// no date.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace daykey {

QString fromDate(QDate date);
// The key of the local date of a moment (seconds since 1970).
QString at(double epochSeconds);
std::optional<QDate> toDate(QStringView key);
// Local midnight at the start of the key's day, as seconds since 1970.
std::optional<double> startOf(QStringView key);
// The start of the local day after the one holding a moment: always after
// the moment, 23, 24 or 25 hours after its day began.
std::optional<double> startOfNextDay(double epochSeconds);

}  // namespace daykey
