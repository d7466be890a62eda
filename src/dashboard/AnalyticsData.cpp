#include "dashboard/AnalyticsData.h"

#include "store/DayKey.h"
#include "store/Store.h"

#include <algorithm>

namespace {

QDate monthOf(QDate d) { return QDate(d.year(), d.month(), 1); }

double startOf(QDate d) { return daykey::startOf(daykey::fromDate(d)).value_or(0); }

size_t weekdayIndex(QDate d) { return size_t(d.dayOfWeek() - 1); }  // Monday 0

}  // namespace

AnalyticsData::AnalyticsData(const Store& store)
    : store_(store), lastSize_(store.days().size()) {}

void AnalyticsData::noteDaysChanged() {
  if (store_.days().size() == lastSize_) return;
  lastSize_ = store_.days().size();
  ++generation_;
}

const AnalyticsFigures& AnalyticsData::compute(const Scope& scope) {
  noteDaysChanged();
  AnalyticsFigures& f = figures_;
  f.days = {};
  f.series.clear();
  f.weekdays = {};
  f.busiest = {};
  f.byMonth = false;
  auto todayIt = store_.days().end();
  if (const std::vector<QString> today = store_.lastDays(1); !today.empty()) {
    f.days.todayKey = today.front();
    todayIt = store_.days().find(f.days.todayKey);
    if (todayIt != store_.days().end()) f.days.todayWords = todayIt->second.wordCount;
  }
  f.days.records = store_.days().size();
  if (scope.kind != Scope::Kind::all) {
    f.agg = store_.total(scope);
    f.agg.words = WordCounts();
  }
  if (scope.kind == Scope::Kind::year || scope.kind == Scope::Kind::all) {
    f.byMonth = true;
    computeLong(scope, todayIt, f);
    return f;
  }
  const std::map<QString, Day>& days = store_.days();
  // By day: the 7 or 30 days ending today, or ending on the scope's day.
  const std::vector<QString> todayKeys = store_.lastDays(1);
  QDate end = todayKeys.empty() ? QDate() : daykey::toDate(todayKeys.front()).value_or(QDate());
  if (scope.kind == Scope::Kind::day)
    if (const std::optional<QDate> d = daykey::toDate(scope.key)) end = *d;
  const int n = scope.kind == Scope::Kind::week ? 7 : 30;
  for (int offset = -(n - 1); offset <= 0 && end.isValid(); ++offset) {
    const QDate date = end.addDays(offset);
    if (!date.isValid()) continue;
    const auto it = days.find(daykey::fromDate(date));
    f.series.push_back(it == days.end() ? ChartPoint{startOf(date)}
                                        : chartPoint(startOf(date), it->second));
  }
  f.weekdays = store_.weekdays(scope);
  f.busiest = busiestDayOf(store_.keys(scope), days);
  return f;
}

const AnalyticsData::Others& AnalyticsData::others(Scope::Kind kind,
                                                   const QString& todayKey,
                                                   QDate today) {
  for (const Others& o : kept_)
    if (o.kind == kind && o.today == todayKey && o.generation == generation_) return o;
  std::erase_if(kept_, [&](const Others& o) { return o.kind == kind; });

  Others o{kind, todayKey, generation_, startOf(monthOf(today)), {}, 0, {}, {}, {}};
  const std::map<QString, Day>& days = store_.days();
  std::map<QDate, ChartPoint> months;
  // The period's keys in the store's order, today's left out.
  std::vector<QString> keys = store_.keys(Scope::of(kind));
  std::erase(keys, todayKey);
  const QDate current = monthOf(today);
  for (const QString& key : keys) {
    const auto it = days.find(key);
    if (it == days.end()) continue;
    if (kind == Scope::Kind::all) {
      // Added onto no words, a record's words are only shared, not merged
      // (merging them all would cost a quarter second): dropped at once.
      o.sum.add(it->second);
      o.sum.words = WordCounts();
    }
    const std::optional<QDate> date = daykey::toDate(key);
    if (!date) continue;
    o.weekdays[weekdayIndex(*date)] += it->second.wordCount;
    const QDate month = monthOf(*date);
    if (month == current) continue;  // summed afresh each time
    auto [slot, fresh] = months.try_emplace(month);
    if (fresh) slot->second.id = startOf(month);
    slot->second.add(it->second);
  }
  for (const auto& [start, point] : months) {
    if (start < current) ++o.currentAt;
    o.months.push_back(point);
  }
  o.busiest = busiestDayOf(keys, days);
  kept_.push_back(std::move(o));
  return kept_.back();
}

void AnalyticsData::computeLong(const Scope& scope,
                                std::map<QString, Day>::const_iterator todayIt,
                                AnalyticsFigures& f) {
  const std::map<QString, Day>& days = store_.days();
  const QString& todayKey = f.days.todayKey;
  if (todayKey.isEmpty()) {
    f.agg = store_.total(scope);
    f.agg.words = WordCounts();
    return;
  }
  const QDate today = *daykey::toDate(todayKey);
  const Others& o = others(scope.kind, todayKey, today);
  const Day* todayRec = todayIt == days.end() ? nullptr : &todayIt->second;
  if (scope.kind == Scope::Kind::all) {
    // As the store sums it: the other days, then today's record. (The sum
    // holds no words, so adding today's only shares its list: dropped.)
    f.agg = o.sum;
    if (todayRec) {
      f.agg.add(*todayRec);
      f.agg.words = WordCounts();
    }
  }

  // The current month, in the order the store sums it: newest first for the
  // year (today back to the 1st), every stored day of the month for all time.
  const QDate current = monthOf(today);
  ChartPoint month{o.currentStart};
  bool any = false;
  if (scope.kind == Scope::Kind::year) {
    for (QDate d = today; d >= current; d = d.addDays(-1))
      if (const auto it = days.find(daykey::fromDate(d)); it != days.end()) {
        month.add(it->second);
        any = true;
      }
  } else {
    const auto last = days.lower_bound(daykey::fromDate(current.addMonths(1)));
    for (auto it = days.lower_bound(daykey::fromDate(current)); it != last; ++it)
      if (daykey::toDate(it->first)) {
        month.add(it->second);
        any = true;
      }
  }
  const auto at = o.months.begin() + ptrdiff_t(o.currentAt);
  f.series.assign(o.months.begin(), at);
  if (any) f.series.push_back(month);
  f.series.insert(f.series.end(), at, o.months.end());

  f.weekdays = o.weekdays;
  if (todayRec) f.weekdays[weekdayIndex(today)] += todayRec->wordCount;

  // Busiest day: today comes first in the year's order and last in all
  // time's (unless records lie after it: then the whole order is walked).
  f.busiest = o.busiest;
  if (!todayRec) return;
  const BusiestDay mine{todayKey, todayRec->wordCount, 1};
  if (scope.kind == Scope::Kind::all && std::next(todayIt) != days.end()) {
    f.busiest = busiestDayOf(store_.keys(scope), days);
    return;
  }
  const bool todayFirst = scope.kind == Scope::Kind::year;
  const bool todayWins = o.busiest.kept == 0 ||
                         (todayFirst ? mine.words >= o.busiest.words
                                     : mine.words > o.busiest.words);
  if (todayWins) f.busiest = {mine.key, mine.words, 0};
  f.busiest.kept = o.busiest.kept + 1;
}
