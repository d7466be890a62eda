#include "store/ScopeCache.h"

const Day& ScopeCache::othersSum(Scope::Kind kind, const QString& todayKey,
                                 const std::function<std::vector<QString>()>& keys,
                                 const std::map<QString, Day>& days) {
  if (todayKey != todayKey_) {
    sums_.clear();
    todayKey_ = todayKey;
  }
  auto found = sums_.find(kind);
  if (found != sums_.end()) return found->second;
  Day sum;
  for (const QString& key : keys()) {
    if (key == todayKey) continue;
    auto it = days.find(key);
    if (it != days.end()) sum.add(it->second);
  }
  return sums_.emplace(kind, std::move(sum)).first->second;
}

void ScopeCache::recordChanged(const QString& key) {
  if (key != todayKey_) invalidate();
}

void ScopeCache::invalidate() {
  sums_.clear();
  todayKey_.clear();
}
