// A few words added onto a shared word list are kept as a sum of the two
// lists; every read and every later change must see the plain sum, and
// neither list may change under the other's owner.
#include "store/Day.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Plain = std::map<std::string, int64_t>;

Plain plain(const WordCounts& w) {
  Plain out;
  w.forEach([&](std::string_view word, int64_t n) { out[std::string(word)] += n; });
  return out;
}

WordCounts big(int n) {
  WordCounts w;
  for (int i = 0; i < n; ++i) w.add("word" + std::to_string(i), i + 1);
  return w;
}

WordCounts packed(const Plain& words) {
  WordCounts::Builder b;
  for (const auto& [w, n] : words) b.add(w, n);
  return b.finish();
}

TEST(WordCountsSum, ReadsAsThePlainSum) {
  const WordCounts history = big(100);
  WordCounts today;
  today.add("word3", 10);      // shared with the history
  today.add("brandnew", 2);    // only today
  WordCounts total = history;  // shared: the sum keeps both lists as they are
  total.addAll(today);

  Plain expected = plain(history);
  expected["word3"] += 10;
  expected["brandnew"] += 2;
  EXPECT_EQ(plain(total), expected);
  EXPECT_EQ(total.size(), 101u);
  EXPECT_FALSE(total.empty());
  EXPECT_EQ(total.count("word3"), 14);
  EXPECT_EQ(total.count("brandnew"), 2);
  EXPECT_EQ(total.count("word99"), 100);
  EXPECT_EQ(total.count("absent"), 0);

  WordCounts flat;  // the same words built one by one
  for (const auto& [w, n] : expected) flat.add(w, n);
  EXPECT_EQ(total, flat);
  EXPECT_EQ(flat, total);
  EXPECT_EQ(plain(history).at("word3"), 4);  // the history is unchanged
}

TEST(WordCountsSum, ChangesAfterTheSumSeeEverything) {
  const WordCounts history = big(64);
  WordCounts today;
  today.add("x1", 1);
  WordCounts total = history;
  total.addAll(today);
  total.add("x1", 5);     // a change turns the sum flat
  total.add("word0", 1);
  today.add("x1", 100);   // the other owners' lists stay their own
  EXPECT_EQ(total.count("x1"), 6);
  EXPECT_EQ(total.count("word0"), 2);
  EXPECT_EQ(history.count("word0"), 1);
  EXPECT_EQ(history.count("x1"), 0);
  EXPECT_EQ(today.count("x1"), 101);

  WordCounts again = total;  // a sum onto a sum's owner, then a merge
  WordCounts more;
  more.add("x2", 1);
  again.addAll(more);
  WordCounts onto;
  onto.add("x2", 1);
  onto.addAll(again);  // a sum added into another list
  EXPECT_EQ(onto.count("x2"), 2);
  EXPECT_EQ(onto.count("x1"), 6);
  EXPECT_EQ(onto.size(), 66u);
}

TEST(WordCountsSum, PackedListsAsEitherSide) {
  Plain loaded;
  for (int i = 0; i < 50; ++i) loaded["p" + std::to_string(i)] = i + 1;
  const WordCounts history = packed(loaded);
  WordCounts total = history;
  WordCounts today;
  today.add("p7", 3);
  total.addAll(today);
  EXPECT_EQ(total.count("p7"), 11);
  EXPECT_EQ(total.size(), 50u);
  Plain expected = loaded;
  expected["p7"] += 3;
  EXPECT_EQ(plain(total), expected);
}

}  // namespace
