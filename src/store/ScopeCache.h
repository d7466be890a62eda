// ScopeCache: for the long periods (week, month, year, all), the sum of the
// stored records of the period's days other than today, so that a total after
// a key-down costs one copy of that sum plus adding today's record, instead of
// re-summing the whole history; and, from that sum, what ranking the period's
// words needs per key-down: the leading words and every word's count.
//
// A sum is valid for one "today" key and one state of the records of the other
// days. The store calls recordChanged(key) whenever a record changes (today's
// changes keep the sums; any other day's drops them) and invalidate() when it
// replaces the whole map (load, reset). A new "today" key (midnight, a clock
// step) drops the sums by itself.
//
// The sums of year and all time read every stored word list (some 30 ms on
// a five-year history, summed by Day::sumOf), so prepare() makes them on a
// worker thread
// after load, after midnight and after a reset; a query that comes before
// they are done waits for the worker instead of starting over. The worker
// reads its own copies of the records (copies share their word lists, which
// nobody changes in place: a change to a shared list copies it first).
// Otherwise main thread only.
#pragma once

#include "store/Day.h"
#include "store/Scope.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>

class ScopeCache {
 public:
  // The period's day keys (all of them, today's included when stored).
  using Keys = std::function<std::vector<QString>(Scope::Kind)>;

  ScopeCache();
  ~ScopeCache();  // waits for the worker

  // Starts the worker on the year's and all time's sums unless they are kept,
  // or being made, for `todayKey` and the records as they are.
  void prepare(const QString& todayKey, const Keys& keys, const std::map<QString, Day>& days);

  // The sum over the period's day keys without `todayKey`, computed from
  // `days` on first use after a change (or taken from the worker).
  const Day& othersSum(Scope::Kind kind, const QString& todayKey, const Keys& keys,
                       const std::map<QString, Day>& days);

  // Words whose top `n` in the count ranking (count descending, whatever
  // rule orders the ties) equal the top `n` of the period's summed words, with
  // their summed counts: the `n` leading words of the other days (every word
  // tied with the n-th included) and the words of `today`. Costs a lookup per
  // word of `today`, none per word of the history.
  WordCounts leadingWords(Scope::Kind kind, const QString& todayKey, const Keys& keys,
                          const std::map<QString, Day>& days, const WordCounts& today,
                          size_t n);

  void recordChanged(const QString& key);
  void invalidate();

 private:
  struct Entry {
    Day sum;
    // The leaders for `leadN` (made on first use): the words of the other
    // days counted at least `leadLeast` times.
    size_t leadN = 0;
    WordCounts leaders;
    int64_t leadLeast = 0;
  };
  using Built = std::map<Scope::Kind, Entry>;

  Entry& entry(Scope::Kind kind, const QString& todayKey, const Keys& keys,
               const std::map<QString, Day>& days);
  // Takes the worker's sums when they are for the records as they are now.
  void collect();

  QString todayKey_;
  uint64_t generation_ = 0;  // counts the changes that drop the sums
  std::map<Scope::Kind, Entry> sums_;
  std::future<Built> work_;
  QString workToday_;
  uint64_t workGeneration_ = 0;
};
