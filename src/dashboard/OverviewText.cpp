/*
 * Turns a period's aggregate into the Overview's tile texts and the selected hour's detail, as
 * plain functions that keep no state.
 */
#include "dashboard/OverviewText.h"

#include "dashboard/Format.h"

#include <algorithm>

std::optional<QString> comparisonNote(int64_t current,
                                      std::optional<int64_t> previous) {
  // A missing previous value, or one of 0 or less, gives no note; this also keeps the division
  // below from dividing by zero.
  if (!previous || *previous <= 0) return std::nullopt;
  const double prev = double(*previous);
  // Example: current 103 against previous 100 gives 3, shown as "+3%"; current 0 gives -100. An
  // unchanged value gives "+0%".
  const int64_t p = format::roundHalfAway((double(current) - prev) / prev * 100.0);
  return (p >= 0 ? QStringLiteral("+") : QString()) + QString::number(p) +
         QStringLiteral("% vs yesterday");
}

OverviewTiles overviewTiles(const Day& aggregate, const Day* previous) {
  // Reads the same Day field from yesterday through a member pointer, or nothing when there is no
  // previous day.
  auto prev = [&](int64_t Day::*field) -> std::optional<int64_t> {
    if (!previous) return std::nullopt;
    return (*previous).*field;
  };
  OverviewTiles t;
  t.words = {format::grouped(aggregate.wordCount),
             comparisonNote(aggregate.wordCount, prev(&Day::wordCount))};
  t.keystrokes = {format::grouped(aggregate.total),
                  comparisonNote(aggregate.total, prev(&Day::total))};
  t.speed = {format::whole(aggregate.averageWPM()),
             QStringLiteral("peak ") + format::whole(aggregate.peak)};
  t.active = {aggregate.activeText(),
              format::grouped(aggregate.sentences) + QStringLiteral(" sentences")};
  return t;
}

QString hourDetail(int selected, const std::vector<int64_t>& hours) {
  // The hover can report hours outside 0…23 at the plot's edges; for example, 24 becomes 23 and -1
  // becomes 0.
  const int h = std::clamp(selected, 0, 23);
  int64_t whole = 0;
  for (int i = 0; i < 24 && i < int(hours.size()); ++i) whole += hours[size_t(i)];
  // Example: 10 presses at hour 9 out of 80 in total gives "9:00–10:00 · 10 keys · 12.5%".
  const int64_t n = h < int(hours.size()) ? hours[size_t(h)] : 0;
  return QStringLiteral("%1:00\u2013%2:00 \u00B7 %3 keys \u00B7 %4")
      .arg(QString::number(h), QString::number(h + 1), format::grouped(n),
           format::share(double(n), double(whole)));
}
