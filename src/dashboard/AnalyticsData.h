// AnalyticsData: everything the Analytics page derives from the store for a
// scope — the aggregate day, the chart series (by day, or by month for year
// and all time), the words by weekday, the busiest day and the days tracked.
//
// The results equal the store's queries (total, series, weekdays, keys). For
// the long scopes (year, all time) the parts that do not involve today's
// record are kept between calls, so a refresh after a key press walks only
// the current month, not the whole history: the store changes a record other
// than today's only by replacing the records (then the number of records
// changes: reset empties them, a new day adds one) — see noteDaysChanged() —
// and a new "today" (midnight, a clock step) drops the kept parts by itself.
// For all time the aggregate is the kept sum of the other days plus today's
// record: a refresh copies the sum's flat key array (a few hundred codes at
// most) and merges no record of the history. The kept months are a flat
// list, so a refresh copies the series rather than walking a tree of them.
// Main thread only.
#pragma once

#include "dashboard/AnalyticsText.h"
#include "store/Day.h"
#include "store/Scope.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class Store;

struct AnalyticsFigures {
  Day agg;  // without its words, which the page does not show
  bool byMonth = false;
  std::vector<ChartPoint> series;  // oldest first
  std::array<int64_t, 7> weekdays{};  // Monday first
  BusiestDay busiest;  // busiest.kept is the days tracked

  // What the month calendar shows of the store: today's key and words, and
  // how many records there are (another record changes only with that).
  struct Days {
    QString todayKey;
    int64_t todayWords = 0;
    size_t records = 0;
    bool operator==(const Days&) const = default;
  };
  Days days;
};

class AnalyticsData {
 public:
  explicit AnalyticsData(const Store& store);

  // The figures stay valid until the next call.
  const AnalyticsFigures& compute(const Scope& scope);
  // Call on every change of the store's records (not coalesced): O(1).
  void noteDaysChanged();

 private:
  // The long scope's figures over its days other than today.
  struct Others {
    Scope::Kind kind{};
    QString today;
    uint64_t generation = 0;
    double currentStart = 0;  // the start of today's month
    std::vector<ChartPoint> months;  // oldest first, without the current month
    size_t currentAt = 0;  // where the current month goes among them
    std::array<int64_t, 7> weekdays{};
    BusiestDay busiest;
    Day sum;  // all time only: the records summed, without their words
  };
  const Others& others(Scope::Kind kind, const QString& todayKey, QDate today);
  // `todayIt`: today's record in the store, or its end.
  void computeLong(const Scope& scope, std::map<QString, Day>::const_iterator todayIt,
                   AnalyticsFigures& f);

  const Store& store_;
  AnalyticsFigures figures_;
  uint64_t generation_ = 0;
  size_t lastSize_;
  std::vector<Others> kept_;
};
