// The plain texts of the shell, the Overview and the word list.
#include "dashboard/ChartScale.h"
#include "dashboard/OverviewText.h"
#include "dashboard/RankedWords.h"
#include "dashboard/Shell.h"

#include "DashboardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
// Shown where a share cannot be computed because the total is zero.
const QString kDash = QString::fromUtf8("\u2013");
}

TEST(ShellTextTest, PagesInSidebarOrderWithTheirTitles) {
  QStringList titles;
  for (Page p : kPages) titles << pageTitle(p);
  EXPECT_EQ(titles, QStringList({"Overview", "Analytics", "Speed Test", "Settings"}));
  // Only the Overview and Analytics pages offer a period choice.
  EXPECT_TRUE(pageHasPeriod(Page::overview));
  EXPECT_TRUE(pageHasPeriod(Page::analytics));
  EXPECT_FALSE(pageHasPeriod(Page::speed));
  EXPECT_FALSE(pageHasPeriod(Page::settings));
}

// The six fixed scopes are always offered. Only a day scope as the current one is appended as a
// seventh, labelled with its date string.
TEST(ShellTextTest, PeriodOptionsAppendADayScope) {
  auto labels = [](const Scope& current) {
    QStringList out;
    for (const Scope& s : periodOptions(current)) out << periodLabel(s);
    return out;
  };
  const QStringList fixed = {"Today", "Yesterday", "Week", "Month", "Year", "All Time"};
  EXPECT_EQ(labels(Scope::of(Scope::Kind::week)), fixed);
  EXPECT_EQ(labels(Scope::of(Scope::Kind::today)), fixed);
  QStringList withDay = fixed;
  withDay << "2025-01-31";
  EXPECT_EQ(labels(Scope::day("2025-01-31")), withDay);
  EXPECT_EQ(periodOptions(Scope::day("2025-01-31")).back(), Scope::day("2025-01-31"));
}

// Each word's first letter is raised and the rest lowered. Runs of spaces and the digits and
// hyphens of a date stay as they are.
TEST(ShellTextTest, CapitalizesEveryWord) {
  EXPECT_EQ(capitalized("all time"), "All Time");
  EXPECT_EQ(capitalized("aLL  TIME"), "All  Time");
  EXPECT_EQ(capitalized("2025-01-31"), "2025-01-31");
}

TEST(ShellTextTest, FooterSpeedAndCaption) {
  // The live speed is cut, not rounded, so 63.9 shows 63.
  EXPECT_EQ(liveSpeedText(63.9), "63");
  EXPECT_EQ(liveSpeedText(0), "0");
  EXPECT_EQ(liveSpeedText(1234.5), "1234");
  EXPECT_EQ(speedCaption(false), "wpm now");
  EXPECT_EQ(speedCaption(true), QString::fromUtf8("wpm now \u00B7 paused"));
}

// The change is rounded half away from zero: 205 against 200 is +2.5%, giving +3%, and 1 against 3
// is −66.7%, giving −67%. A zero change still carries the plus sign, and a previous value of zero
// or none gives no note.
TEST(OverviewTextTest, ComparisonNotes) {
  struct Case {
    int64_t current;
    std::optional<int64_t> previous;
    std::optional<QString> note;
  } cases[] = {
      {205, 200, "+3% vs yesterday"},  // 2.5 goes away from zero
      {195, 200, "-3% vs yesterday"},
      {200, 200, "+0% vs yesterday"},
      {0, 200, "-100% vs yesterday"},
      {400, 200, "+100% vs yesterday"},
      {1, 3, "-67% vs yesterday"},
      {50, 0, std::nullopt},  // yesterday without words
      {50, std::nullopt, std::nullopt},  // a period other than today
  };
  for (const Case& c : cases)
    EXPECT_EQ(comparisonNote(c.current, c.previous), c.note)
        << c.current << " vs " << c.previous.value_or(-1);
}

TEST(OverviewTextTest, Tiles) {
  ScopedIcuLocale locale("en_US");
  Day d;
  d.wordCount = 12345;
  d.total = 67890;
  d.chars = 1000;
  d.active = 600;  // 200 words in 10 minutes
  d.peak = 87.9;
  d.sentences = 1500;
  OverviewTiles t = overviewTiles(d, nullptr);
  EXPECT_EQ(t.words.value, "12,345");
  EXPECT_EQ(t.keystrokes.value, "67,890");
  EXPECT_FALSE(t.words.note);
  EXPECT_FALSE(t.keystrokes.note);
  // That is 200 words over 10 active minutes, giving 20 wpm, and the 87.9 peak is cut to 87.
  EXPECT_EQ(t.speed.value, "20");
  EXPECT_EQ(t.speed.note, "peak 87");
  EXPECT_EQ(t.active.value, "10m");
  EXPECT_EQ(t.active.note, "1,500 sentences");

  Day yesterday;
  yesterday.wordCount = 12000;
  yesterday.total = 0;
  // Words change from 12,000 to 12,345, which is +2.875% and rounds to +3%.
  t = overviewTiles(d, &yesterday);
  EXPECT_EQ(t.words.note, "+3% vs yesterday");
  EXPECT_FALSE(t.keystrokes.note);  // yesterday had no keystrokes

  d.active = 5;  // too short for a speed
  // Five active seconds are too few for a speed, so the value falls back to "0".
  EXPECT_EQ(overviewTiles(d, nullptr).speed.value, "0");
}

TEST(OverviewTextTest, HourDetail) {
  ScopedIcuLocale locale("en_US");
  std::vector<int64_t> hours(24, 0);
  hours[9] = 1234;
  hours[23] = 8638;  // 9872 in all
  // The total is 9,872 keys, so 1,234 is 12.5% and 8,638 is 87.5%.
  EXPECT_EQ(hourDetail(9, hours),
            QString::fromUtf8("9:00\u201310:00 \u00B7 1,234 keys \u00B7 12.5%"));
  EXPECT_EQ(hourDetail(23, hours),
            QString::fromUtf8("23:00\u201324:00 \u00B7 8,638 keys \u00B7 87.5%"));
  // Out-of-range hours are clamped: −4 reads as hour 0 and 30 as hour 23.
  EXPECT_EQ(hourDetail(-4, hours), hourDetail(0, hours));
  EXPECT_EQ(hourDetail(30, hours), hourDetail(23, hours));
  EXPECT_EQ(hourDetail(0, hours),
            QString::fromUtf8("0:00\u20131:00 \u00B7 0 keys \u00B7 0.0%"));
  // With every hour at zero the share shows the dash instead of a percentage.
  EXPECT_EQ(hourDetail(5, std::vector<int64_t>(24, 0)),
            QString::fromUtf8("5:00\u20136:00 \u00B7 0 keys \u00B7 ") + kDash);
}

// Words rank by count, highest first, with equal counts ordered by text. The expected order puts
// "tieété" after "tiezulu", so é sorts after every ASCII letter.
TEST(RankedWordsTest, TopWordsRankByCountThenByText) {
  // Word ids follow the order words are first seen (on load, that of the
  // decoding threads), and a list enumerates by id: these ties are seen in
  // the reverse of their text order.
  WordCounts words;
  const std::pair<const char*, int64_t> entries[] = {
      {"tiezulu", 4}, {"tieyankee", 4}, {"tiemike", 7}, {"tiebravo", 4}, {"tieecho", 1},
      {"tiealpha", 4}, {"tiedelta", 9}, {"tiecharlie", 7}, {"tieété", 4}};
  for (auto [w, n] : entries) words.add(w, n);
  std::vector<std::string> enumerated;
  words.forEach([&](std::string_view w, int64_t) { enumerated.emplace_back(w); });
  // If enumeration already came sorted, the tie ordering would go untested.
  ASSERT_FALSE(std::is_sorted(enumerated.begin(), enumerated.end())) << "no fixture for ties";

  const std::vector<WordItem> ranked = {
      {"tiedelta", 9},  {"tiecharlie", 7}, {"tiemike", 7},
      {"tiealpha", 4},  {"tiebravo", 4},   {"tieyankee", 4},
      {"tiezulu", 4},   {QString::fromUtf8("tieété"), 4}, {"tieecho", 1}};
  // Each limit takes that many from the front of the ranking. A limit of 20, above the nine words,
  // yields all of them.
  for (size_t limit : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(6), size_t(9), size_t(20)}) {
    SCOPED_TRACE(limit);
    const std::vector<WordItem> expected(ranked.begin(),
                                         ranked.begin() + std::min(limit, ranked.size()));
    EXPECT_EQ(topWords(words, limit), expected);
  }
  EXPECT_TRUE(topWords(WordCounts(), 6).empty());
}

TEST(RankedWordsTest, BarsAreProportionalButAtLeastTwoWide) {
  // A bar is count / top × full width, with a floor of 2: 1 / 1000 × 200 is 0.2, so it is widened
  // to 2. An empty list gives a top of 1, which keeps the division defined.
  const std::vector<WordItem> items = {{"a", 1000}, {"b", 1}};
  const double top = topCount(items);
  EXPECT_DOUBLE_EQ(wordBarWidth(1000, top, 200), 200);
  EXPECT_DOUBLE_EQ(wordBarWidth(1, top, 200), 2);
  EXPECT_DOUBLE_EQ(wordBarWidth(500, top, 200), 100);
  EXPECT_DOUBLE_EQ(topCount({}), 1.0);
}

TEST(RankedWordsTest, Tooltips) {
  // Here 42 of 1,200 is 3.5%, a total of 0 shows the dash, and 1,234 of 3,702 is 33.33%, shown as
  // 33.3%.
  EXPECT_EQ(wordTooltip({"hello", 42}, 1200),
            QString::fromUtf8("\u201Chello\u201D \u2014 42 times, 3.5% of all words"));
  EXPECT_EQ(wordTooltip({"hello", 3}, 0),
            QString::fromUtf8("\u201Chello\u201D \u2014 3 times, \u2013 of all words"));
  EXPECT_EQ(wordTooltip({"big", 1234}, 3702),
            QString::fromUtf8("\u201Cbig\u201D \u2014 1234 times, 33.3% of all words"));
}

// The maximum is at least the top value and is reached in at most three whole steps. For example,
// 7 gives 10 in steps of 5, 2,735 gives 3,000 in steps of 1,000, and 3,001 gives 4,000 in steps of
// 2,000. A top of 0 still gets an axis of 1.
TEST(ChartScaleTest, RoundMaximaInWholeSteps) {
  struct Case {
    int64_t top;
    AxisScale scale;
  } cases[] = {
      {0, {1, 1}},       {1, {1, 1}},       {2, {2, 1}},
      {3, {3, 1}},       {4, {4, 2}},       {7, {10, 5}},
      {10, {10, 5}},     {16, {20, 10}},    {2735, {3000, 1000}},
      {3001, {4000, 2000}}, {150000, {150000, 50000}},
  };
  for (const Case& c : cases) {
    const AxisScale s = niceAxis(c.top);
    EXPECT_EQ(s, c.scale) << c.top << " gives " << s.max << "/" << s.step;
    EXPECT_GE(s.max, c.top);
    EXPECT_LE(s.max / s.step, 3);
  }
}

// Stored counts near the 64-bit limit: the axis and one step past it stay
// within 64 bits, so the charts can walk their ticks.
TEST(ChartScaleTest, CountsAtTheLimitKeepTheTicksWithinRange) {
  // Near INT64_MAX the step must stay positive, and max + step must not overflow.
  for (int64_t top : {INT64_MAX, INT64_MAX - 1, int64_t{6'000'000'000'000'000'001}}) {
    const AxisScale s = niceAxis(top);
    EXPECT_GT(s.step, 0);
    EXPECT_LE(s.max / s.step, 3);
    EXPECT_LE(s.max, INT64_MAX - s.step) << top;
  }
}
