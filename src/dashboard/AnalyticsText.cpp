#include "dashboard/AnalyticsText.h"

#include "dashboard/Format.h"
#include "keyboard/CountRanking.h"
#include "store/DayKey.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kMostUsedKeys = 15;
constexpr KeyCode kDelete = 51, kForwardDelete = 117;

QDate localDate(double epochSeconds) {
  return QDateTime::fromSecsSinceEpoch(int64_t(std::floor(epochSeconds))).date();
}

QString dash() { return format::kMissing; }


}  // namespace

double ChartPoint::averageWPM() const {
  if (!(active > 5)) return 0;
  return (double(chars) / 5) / (active / 60);
}

void ChartPoint::add(const Day& day) {
  wordCount += day.wordCount;
  chars += day.chars;
  active += day.active;
  peak = std::max(peak, day.peak);
}

ChartPoint chartPoint(double id, const Day& day) {
  return {id, day.wordCount, day.chars, day.active, day.peak};
}

std::optional<size_t> pointFor(std::optional<double> date,
                               const std::vector<ChartPoint>& series, bool byMonth) {
  if (!date) return std::nullopt;
  const QDate want = localDate(*date);
  for (size_t i = 0; i < series.size(); ++i) {
    const QDate d = localDate(series[i].id);
    if (byMonth ? (d.year() == want.year() && d.month() == want.month()) : d == want)
      return i;
  }
  return std::nullopt;
}

QString dateLabel(double id, bool byMonth) {
  return format::date(localDate(id), byMonth ? "MMMMy" : "EEEMMMd");
}

QString wordsDetail(const ChartPoint& p, bool byMonth) {
  return dateLabel(p.id, byMonth) + QStringLiteral(" \u00B7 ") +
         format::grouped(p.wordCount) + QStringLiteral(" words \u00B7 ") +
         format::whole(p.averageWPM()) + QStringLiteral(" wpm");
}

QString speedDetail(const ChartPoint& p, bool byMonth) {
  return dateLabel(p.id, byMonth) + QStringLiteral(" \u00B7 ") +
         format::whole(p.averageWPM()) + QStringLiteral(" avg \u00B7 ") +
         format::whole(p.peak) + QStringLiteral(" peak wpm");
}

QString wordsTitle(bool byMonth) {
  return byMonth ? QStringLiteral("Words per month") : QStringLiteral("Words per day");
}

QString busiestHour(const Day& day) {
  if (day.hours.empty()) return dash();
  const auto top = std::max_element(day.hours.begin(), day.hours.end());
  if (*top <= 0) return dash();
  const int h = int(top - day.hours.begin());  // max_element keeps the first
  return QStringLiteral("%1:00\u2013%2:00").arg(h).arg(h + 1);
}

BusiestDay busiestDayOf(const std::vector<QString>& keys,
                        const std::map<QString, Day>& days) {
  BusiestDay best;
  for (const QString& key : keys) {
    const auto it = days.find(key);
    if (it == days.end()) continue;
    if (best.kept++ == 0 || it->second.wordCount > best.words) {
      best.key = key;
      best.words = it->second.wordCount;
    }
  }
  return best;
}

QString busiestDayLabel(const QString& key) {
  const std::optional<QDate> date = daykey::toDate(key);
  return date ? format::date(*date, "MMMd") : QString();
}

QString busiestDayText(const BusiestDay& best, const QString& label) {
  if (best.kept == 0 || best.words <= 0 || label.isEmpty()) return dash();
  return label + QStringLiteral(" \u00B7 ") + format::grouped(best.words) +
         QStringLiteral(" words");
}

const std::array<QString, 7> kWeekdayLabels = {
    QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
    QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
    QStringLiteral("Sun")};
const std::array<QString, 7> kWeekdayNames = {
    QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
    QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
    QStringLiteral("Sunday")};

std::optional<int> weekdayIndex(const std::optional<QString>& label) {
  if (!label) return std::nullopt;
  for (int i = 0; i < 7; ++i)
    if (kWeekdayLabels[size_t(i)] == *label) return i;
  return std::nullopt;
}

QString weekdayDetail(int index, const std::array<int64_t, 7>& counts) {
  int64_t sum = 0;
  for (int64_t c : counts) sum += c;
  const int64_t n = counts[size_t(index)];
  return kWeekdayNames[size_t(index)] + QStringLiteral(" \u00B7 ") + format::grouped(n) +
         QStringLiteral(" words \u00B7 ") + format::share(double(n), double(sum));
}

std::vector<Average> averages(const Day& agg, const QString& busiestDay,
                              int daysTracked) {
  auto count = [&](KeyCode code) {
    const auto it = agg.keys.find(code);
    return it == agg.keys.end() ? int64_t(0) : it->second;
  };
  const double words = double(agg.wordCount);
  const double corrections = double(count(kDelete) + count(kForwardDelete));
  return {
      {QStringLiteral("Word length"),
       agg.wordCount < 1 ? dash()
                         : format::oneDecimal(double(agg.chars) / words) +
                               QStringLiteral(" characters")},
      {QStringLiteral("Words per sentence"),
       agg.sentences < 1 ? dash() : format::oneDecimal(words / double(agg.sentences))},
      {QStringLiteral("Keys per word"),
       agg.wordCount < 1 ? dash() : format::oneDecimal(double(agg.total) / words)},
      {QStringLiteral("Corrections"),
       agg.total < 1 ? dash()
                     : format::share(corrections, double(agg.total)) +
                           QStringLiteral(" of keys")},
      {QStringLiteral("Busiest hour"), busiestHour(agg)},
      {QStringLiteral("Busiest day"), busiestDay},
      {QStringLiteral("Active time"), agg.activeText()},
      {QStringLiteral("Days tracked"), QString::number(daysTracked)},
  };
}

std::vector<KeyItem> keyItems(const KeyPresses& keys) {
  std::vector<std::pair<KeyCode, int64_t>> entries(keys.begin(), keys.end());
  entries = countRanking(std::move(entries), /*positiveOnly=*/true);
  std::vector<KeyItem> items;
  for (size_t i = 0; i < entries.size() && i < kMostUsedKeys; ++i)
    items.push_back({Keys::name(entries[i].first), entries[i].second});
  return items;
}

std::optional<QString> keyDetail(const std::optional<QString>& name,
                                 const std::vector<KeyItem>& items, int64_t total) {
  if (!name) return std::nullopt;
  for (const KeyItem& item : items)
    if (item.name == *name)
      return item.name + QStringLiteral(" \u00B7 ") + format::grouped(item.count) +
             QStringLiteral(" presses \u00B7 ") +
             format::share(double(item.count), double(total));
  return std::nullopt;
}

std::vector<KeyItem> keyTypeRows(const KeyPresses& keys) {
  std::array<int64_t, Keys::kAllGroups.size()> sums{};
  for (const auto& [code, n] : keys) sums[size_t(Keys::group(code))] += n;
  std::vector<std::pair<Keys::Group, int64_t>> entries;
  for (Keys::Group g : Keys::kAllGroups) entries.push_back({g, sums[size_t(g)]});
  std::vector<KeyItem> rows;
  for (const auto& [g, n] : countRanking(std::move(entries), /*positiveOnly=*/true))
    rows.push_back({Keys::title(g), n});
  return rows;
}

double keyTypeBarWidth(int64_t sum, int64_t first, double area) {
  if (first <= 0) return 2;
  return std::max(area * double(sum) / double(first), 2.0);
}
