#include "store/ScopeCache.h"

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <queue>
#include <string_view>

namespace {

bool isLong(Scope::Kind kind) { return kind == Scope::Kind::year || kind == Scope::Kind::all; }

// The period's records other than today's, in the period's order (the order
// of the floating-point sums).
std::vector<const Day*> othersOf(Scope::Kind kind, const QString& todayKey,
                                 const ScopeCache::Keys& keys,
                                 const std::map<QString, Day>& days) {
  std::vector<const Day*> records;
  for (const QString& key : keys(kind)) {
    if (key == todayKey) continue;
    auto it = days.find(key);
    if (it != days.end()) records.push_back(&it->second);
  }
  return records;
}

}  // namespace

ScopeCache::ScopeCache() = default;

ScopeCache::~ScopeCache() {
  if (work_.valid()) work_.wait();
}

void ScopeCache::prepare(const QString& todayKey, const Keys& keys,
                         const std::map<QString, Day>& days) {
  if (todayKey != todayKey_) {
    sums_.clear();
    todayKey_ = todayKey;
    ++generation_;
  }
  collect();
  if (sums_.contains(Scope::Kind::year) && sums_.contains(Scope::Kind::all)) return;
  if (work_.valid()) {
    // Still running: for these records it will do; for older ones, the next
    // call tries again once it has ended (never wait for it here).
    if (workToday_ == todayKey_ && workGeneration_ == generation_) return;
    if (work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    work_.get();
  }
  std::vector<std::pair<Scope::Kind, std::vector<Day>>> jobs;
  for (Scope::Kind kind : {Scope::Kind::year, Scope::Kind::all}) {
    if (sums_.contains(kind)) continue;
    std::vector<Day> copies;
    for (const Day* d : othersOf(kind, todayKey, keys, days)) copies.push_back(*d);
    jobs.emplace_back(kind, std::move(copies));
  }
  workToday_ = todayKey_;
  workGeneration_ = generation_;
  work_ = std::async(std::launch::async, [jobs = std::move(jobs)]() mutable {
    Built built;
    for (const auto& [kind, records] : jobs) {
      std::vector<const Day*> pointers;
      for (const Day& d : records) pointers.push_back(&d);
      built[kind].sum = Day::sumOf(pointers);
    }
    // The copies and the merges' scratch (megabytes on a long history) go
    // back to the system instead of staying resident.
    jobs.clear();
    ::malloc_trim(0);
    return built;
  });
}

void ScopeCache::collect() {
  if (!work_.valid() || work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return;
  Built built = work_.get();
  if (workToday_ != todayKey_ || workGeneration_ != generation_) return;
  for (auto& [kind, e] : built) sums_.try_emplace(kind, std::move(e));
}

ScopeCache::Entry& ScopeCache::entry(Scope::Kind kind, const QString& todayKey,
                                     const Keys& keys, const std::map<QString, Day>& days) {
  if (todayKey != todayKey_) {
    sums_.clear();
    todayKey_ = todayKey;
    ++generation_;
  }
  auto found = sums_.find(kind);
  if (found != sums_.end()) return found->second;
  if (isLong(kind) && work_.valid() && workToday_ == todayKey_ &&
      workGeneration_ == generation_) {
    work_.wait();  // it has done part of the work already
    collect();
    found = sums_.find(kind);
    if (found != sums_.end()) return found->second;
  }
  Entry e;
  e.sum = Day::sumOf(othersOf(kind, todayKey, keys, days));
  return sums_.emplace(kind, std::move(e)).first->second;
}

const Day& ScopeCache::othersSum(Scope::Kind kind, const QString& todayKey, const Keys& keys,
                                 const std::map<QString, Day>& days) {
  return entry(kind, todayKey, keys, days).sum;
}

WordCounts ScopeCache::leadingWords(Scope::Kind kind, const QString& todayKey, const Keys& keys,
                                    const std::map<QString, Day>& days, const WordCounts& today,
                                    size_t n) {
  Entry& e = entry(kind, todayKey, keys, days);
  if (e.leadN != n || n == 0) {
    // The n-th largest count; every word at or above it leads.
    std::priority_queue<int64_t, std::vector<int64_t>, std::greater<>> top;
    e.sum.words.forEach([&](std::string_view, int64_t c) {
      if (top.size() < n) top.push(c);
      else if (n > 0 && c > top.top()) {
        top.pop();
        top.push(c);
      }
    });
    WordCounts leaders;
    // Fewer words than n: they all lead.
    const int64_t least = top.size() < n || top.empty() ? INT64_MIN : top.top();
    if (n > 0) {
      e.sum.words.forEach([&](std::string_view w, int64_t c) {
        if (c >= least) leaders.add(w, c);
      });
    }
    e.leaders = std::move(leaders);
    e.leadN = n;
    e.leadLeast = least;
  }
  if (n == 0) return {};
  WordCounts result = e.leaders;
  const int64_t least = e.leadLeast;
  today.forEachWithCountIn(e.sum.words, [&](std::string_view w, int64_t c, int64_t others) {
    // A word of the other days leads when it is counted `least` times there
    // (a word they lack counts 0 there, so only a list of few words, whose
    // least may be 0 or below, needs asking). A leader's count in `result`
    // holds the other days already.
    const bool leads = others >= least && (others > 0 || e.leaders.count(w) != 0);
    if (leads) {
      result.add(w, c);
    } else if (saturatingAdd(others, c) >= least) {
      // Below that it trails n leaders, whose counts only grow with today's.
      result.add(w, saturatingAdd(others, c));
    }
  });
  return result;
}

void ScopeCache::recordChanged(const QString& key) {
  if (key != todayKey_) invalidate();
}

void ScopeCache::invalidate() {
  sums_.clear();
  todayKey_.clear();
  ++generation_;
}
