// RankedWords: the plain numbers and texts of the ranked word list — which
// words lead, how long each row's bar is, and what its tooltip says.
#pragma once

#include "store/Day.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

struct WordItem {
  QString word;
  int64_t count = 0;
  bool operator==(const WordItem& o) const {
    return word == o.word && count == o.count;
  }
};

// The first `limit` words of the count ranking: count from highest to lowest,
// equal counts by their text (UTF-8 bytes, so code point order). The order
// in which `words` enumerates them (word ids, assigned by the threads that
// decode the file) plays no part, so the same file always shows the same
// list. One pass over the words, so it stays cheap on a long history.
std::vector<WordItem> topWords(const WordCounts& words, size_t limit);

// The count every bar is measured against: the first item's count, 1 when
// there are no items.
double topCount(const std::vector<WordItem>& items);
// A row's bar in an area `area` wide: n × area / top, but at least 2.
double wordBarWidth(int64_t n, double top, double area);
// “word” — n times, share of all words   (share "–" when total < 1)
QString wordTooltip(const WordItem& item, int64_t total);
