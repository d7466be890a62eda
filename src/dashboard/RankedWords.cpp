/*
 * Ranks word counts into the leading rows of the word list, then gives each row its bar width and
 * tooltip. topWords keeps a sorted list of candidates no longer than the limit while the counts
 * are enumerated once, and topCount and wordBarWidth scale every bar against the first row's
 * count.
 */
#include "dashboard/RankedWords.h"

#include "dashboard/Format.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

std::vector<WordItem> topWords(const WordCounts& words, size_t limit) {
  // Candidates in ranking order; the last one is the first to go.
  using Entry = std::pair<std::string, int64_t>;
  // True when (count, word) ranks before e. A higher count comes first, and on a tie the smaller
  // byte-wise text comes first, so ("and", 5) ranks before ("cat", 5).
  auto ahead = [](int64_t count, std::string_view word, const Entry& e) {
    return count > e.second || (count == e.second && word < std::string_view(e.first));
  };
  std::vector<Entry> best;
  if (limit == 0) return {};
  best.reserve(limit + 1);
  words.forEach([&](std::string_view word, int64_t count) {
    // A full list whose last entry still ranks ahead turns the word away without copying it.
    if (best.size() == limit && !ahead(count, word, best.back())) return;
    auto at = std::find_if(best.begin(), best.end(),
                           [&](const Entry& e) { return ahead(count, word, e); });
    best.insert(at, {std::string(word), count});
    // The insert can grow the list to limit + 1, which the reservation covers; dropping the last
    // entry restores the limit.
    if (best.size() > limit) best.pop_back();
  });
  std::vector<WordItem> items;
  items.reserve(best.size());
  for (auto& [word, count] : best)
    items.push_back({QString::fromUtf8(word.data(), qsizetype(word.size())), count});
  return items;
}

double topCount(const std::vector<WordItem>& items) {
  return items.empty() ? 1.0 : double(items.front().count);
}

double wordBarWidth(int64_t n, double top, double area) {
  // For example, n = 5, top = 20 and area = 200 give 50, while n = 0 still gives 2.
  return std::max(double(n) * area / top, 2.0);
}

QString wordTooltip(const WordItem& item, int64_t total) {
  return QStringLiteral("\u201C%1\u201D \u2014 %2 times, %3 of all words")
      .arg(item.word, QString::number(item.count),
           format::share(double(item.count), double(total)));
}
