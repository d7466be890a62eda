// ScopeCache: for the long periods (week, month, year, all), the sum of the
// stored records of the period's days other than today, so that a total after
// a key-down costs one copy of that sum plus adding today's record, instead of
// re-summing the whole history.
//
// A sum is valid for one "today" key and one state of the records of the other
// days. The store calls recordChanged(key) whenever a record changes (today's
// changes keep the sums; any other day's drops them) and invalidate() when it
// replaces the whole map (load, reset). A new "today" key (midnight, a clock
// step) drops the sums by itself. Main thread only.
#pragma once

#include "store/Day.h"
#include "store/Scope.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

class ScopeCache {
 public:
  // The sum over the period's day keys without `todayKey`, computed from
  // `days` on first use after a change; `keys` lists the period's day keys
  // and is called only then.
  const Day& othersSum(Scope::Kind kind, const QString& todayKey,
                       const std::function<std::vector<QString>()>& keys,
                       const std::map<QString, Day>& days);

  void recordChanged(const QString& key);
  void invalidate();

 private:
  QString todayKey_;
  std::map<Scope::Kind, Day> sums_;
};
