// The count ranking of (key, count) entries: larger counts first, by a stable
// sort, so an entry moves ahead of another only when its count is strictly
// greater and equal counts keep their input order. With `positiveOnly`,
// entries whose count is below 1 are dropped first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

template <class Key>
std::vector<std::pair<Key, int64_t>> countRanking(
    std::vector<std::pair<Key, int64_t>> entries, bool positiveOnly) {
  if (positiveOnly)
    std::erase_if(entries, [](const auto& e) { return e.second < 1; });
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return entries;
}
