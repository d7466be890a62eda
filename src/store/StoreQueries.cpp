// The store's queries over a period of days. Calendar questions (today, start
// of day, month, weekday) use the local time zone as the day keys do; "now" is
// read once per call.
#include "store/DayKey.h"
#include "store/ScopeCache.h"
#include "store/Store.h"

#include <QDate>

#include <cmath>
#include <ctime>

namespace {

QDate localDate(double epochSeconds) {
  const time_t t = static_cast<time_t>(std::floor(epochSeconds));
  struct tm local {};
  if (!localtime_r(&t, &local)) return {};
  return QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// The first moment of the local day, in seconds since 1970.
double startOfDay(QDate date) {
  return daykey::startOf(daykey::fromDate(date)).value_or(0);
}

std::vector<QString> lastDaysFrom(QDate today, int n) {
  std::vector<QString> keys;
  keys.reserve(n > 0 ? static_cast<size_t>(n) : 0);
  for (int i = 0; i < n; ++i) {
    const QDate d = today.addDays(-i);
    if (d.isValid()) keys.push_back(daykey::fromDate(d));
  }
  return keys;
}

// Length of the rolling periods, in days ending today.
int periodDays(Scope::Kind kind) {
  switch (kind) {
    case Scope::Kind::today: return 1;
    case Scope::Kind::yesterday: return 2;
    case Scope::Kind::week: return 7;
    case Scope::Kind::month: return 30;
    case Scope::Kind::year: return 365;
    default: return 0;
  }
}

}  // namespace

std::function<std::vector<QString>(Scope::Kind)> Store::periodKeys(QDate today) const {
  return [this, today](Scope::Kind kind) {
    return kind == Scope::Kind::all ? keys(Scope::of(kind)) : lastDaysFrom(today, periodDays(kind));
  };
}

void Store::prepareSums() const {
  const QDate today = localDate(services_.clock->now());
  cache_->prepare(daykey::fromDate(today), periodKeys(today), days_);
}

WordCounts Store::leadingWords(const Scope& s, size_t n) const {
  switch (s.kind) {
    case Scope::Kind::week:
    case Scope::Kind::month:
    case Scope::Kind::year:
    case Scope::Kind::all:
      break;
    default:
      return total(s).words;
  }
  const QDate today = localDate(services_.clock->now());
  const QString todayKey = daykey::fromDate(today);
  const Day* rec = record(todayKey);
  return cache_->leadingWords(s.kind, todayKey, periodKeys(today), days_,
                              rec ? rec->words : WordCounts(), n);
}

std::vector<QString> Store::lastDays(int n) const {
  return lastDaysFrom(localDate(services_.clock->now()), n);
}

std::vector<QString> Store::keys(const Scope& s) const {
  switch (s.kind) {
    case Scope::Kind::day:
      return {s.key};
    case Scope::Kind::all: {
      std::vector<QString> all;
      all.reserve(days_.size());
      for (const auto& entry : days_) all.push_back(entry.first);
      return all;
    }
    case Scope::Kind::yesterday: {
      std::vector<QString> two = lastDays(2);
      if (!two.empty()) two.erase(two.begin());
      return two;
    }
    default:
      return lastDays(periodDays(s.kind));
  }
}

Day Store::total(const Scope& s) const {
  switch (s.kind) {
    case Scope::Kind::week:
    case Scope::Kind::month:
    case Scope::Kind::year:
    case Scope::Kind::all:
      break;
    default: {
      Day sum;
      for (const QString& key : keys(s))
        if (const Day* rec = record(key)) sum.add(*rec);
      return sum;
    }
  }

  // Long periods: the cached sum of the other days plus today's record.
  const QDate today = localDate(services_.clock->now());
  const QString todayKey = daykey::fromDate(today);
  const int n = periodDays(s.kind);
  Day sum = cache_->othersSum(s.kind, todayKey, periodKeys(today), days_);
  if (const Day* rec = record(todayKey)) sum.add(*rec);
  if (s.kind != Scope::Kind::all) {
    // Floating-point sums depend on their order: add the active times in the
    // period's own order (today first), as summing day by day would. Only
    // lookups, no word merging.
    double active = 0;
    for (const QString& key : lastDaysFrom(today, n))
      if (const Day* rec = record(key)) active += rec->active;
    sum.active = active;
  }
  return sum;
}

std::vector<Pt> Store::series(const Scope& s) const {
  const double now = services_.clock->now();
  std::vector<Pt> points;

  if (s.kind == Scope::Kind::year || s.kind == Scope::Kind::all) {
    const std::vector<QString> periodKeys =
        s.kind == Scope::Kind::all ? keys(s) : lastDaysFrom(localDate(now), 365);
    std::map<QDate, Day> months;
    for (const QString& key : periodKeys) {
      const Day* rec = record(key);
      if (!rec) continue;
      const std::optional<QDate> date = daykey::toDate(key);
      if (!date) continue;
      months[QDate(date->year(), date->month(), 1)].add(*rec);
    }
    points.reserve(months.size());
    for (auto& [month, day] : months)
      points.push_back({startOfDay(month), std::move(day)});
    return points;
  }

  const int n = s.kind == Scope::Kind::week ? 7 : 30;
  QDate end = localDate(now);
  if (s.kind == Scope::Kind::day)
    if (const std::optional<QDate> date = daykey::toDate(s.key)) end = *date;
  points.reserve(static_cast<size_t>(n));
  for (int offset = -(n - 1); offset <= 0; ++offset) {
    const QDate date = end.addDays(offset);
    if (!date.isValid()) continue;
    const Day* rec = record(daykey::fromDate(date));
    points.push_back({startOfDay(date), rec ? *rec : Day()});
  }
  return points;
}

std::array<int64_t, 7> Store::weekdays(const Scope& s) const {
  std::array<int64_t, 7> counts{};
  for (const QString& key : keys(s)) {
    const Day* rec = record(key);
    if (!rec) continue;
    const std::optional<QDate> date = daykey::toDate(key);
    if (!date) continue;
    int64_t& count = counts[static_cast<size_t>(date->dayOfWeek() - 1)];  // Monday 0
    count = saturatingAdd(count, rec->wordCount);
  }
  return counts;
}
