/*
 * Checks the tray's text helpers as pure functions, each given an explicit ICU locale rather than
 * the process default. Each case table feeds a value to trayLabel, summaryRowText or the row
 * helpers and compares the exact QString. This pins cutting toward zero, compact notation and
 * grouping per locale.
 */
#include "app/TrayTexts.h"

#include "store/Day.h"

#include <gtest/gtest.h>

namespace {

const icu::Locale enUS("en_US");

TEST(TrayTexts, LabelShowsTheLiveSpeedCutTowardZero) {
  const struct {
    double wpm;
    const char* label;
  } cases[] = {{0, "0 wpm"}, {87.9, "87 wpm"}, {120.99, "120 wpm"}, {-0.5, "0 wpm"}, {1e300, "0 wpm"}};
  for (const auto& c : cases)
    EXPECT_EQ(trayLabel(true, c.wpm, 123456, enUS), QString::fromUtf8(c.label)) << c.wpm;
}

TEST(TrayTexts, LabelShowsTodaysWordsInCompactNotation) {
  const struct {
    int64_t words;
    const char* locale;
    const char* label;
  } cases[] = {
      {0, "en_US", "0"},
      {999, "en_US", "999"},
      {1234, "en_US", "1.2K"},
      {15678, "en_US", "16K"},
      {2500000, "en_US", "2.5M"},
      {1234, "de_DE", "1234"},  // German has no short form for thousands
      {2500000, "de_DE", "2,5\u00a0Mio."},
      {12345, "ja_JP", "1.2\u4e07"},
      {1234, "en_US", "1.2K"},  // the first locale again, after others
  };
  for (const auto& c : cases)
    EXPECT_EQ(trayLabel(false, 99, c.words, icu::Locale(c.locale)), QString::fromUtf8(c.label))
        << c.words << " " << c.locale;
}

TEST(TrayTexts, SummaryRowGroupsWordsAndCutsTheAverage) {
  Day fiveSeconds;
  fiveSeconds.chars = 100;
  fiveSeconds.active = 5;
  Day sixSeconds;
  sixSeconds.chars = 100;
  // 100 characters over 6 active seconds make 20 five-character words in 0.1 minute, which is 200
  // wpm. The same characters over 5 seconds must give 0 instead.
  sixSeconds.active = 6;
  const struct {
    int64_t words;
    double avg;
    const char* text;
  } cases[] = {
      {0, 0, "0 words today · 0 wpm avg"},
      {1234, 57.99, "1,234 words today · 57 wpm avg"},
      {12, fiveSeconds.averageWPM(), "12 words today · 0 wpm avg"},
      {12, sixSeconds.averageWPM(), "12 words today · 200 wpm avg"},
      {1234567, 1234.5, "1,234,567 words today · 1234 wpm avg"},  // speeds ungrouped
  };
  for (const auto& c : cases)
    EXPECT_EQ(summaryRowText(c.words, c.avg, enUS), QString::fromUtf8(c.text));
}

// The best speed is cut toward zero like the label. An empty shortcut leaves only the title;
// otherwise three spaces separate the title from the shortcut.
TEST(TrayTexts, BestAndMiniTestRows) {
  EXPECT_EQ(bestTestRowText(87.9), QString::fromUtf8("Best test · 87 wpm"));
  EXPECT_EQ(miniTestRowText({}), "Mini Test");
  EXPECT_EQ(miniTestRowText(QString::fromUtf8("⌃⌥T")), QString::fromUtf8("Mini Test   ⌃⌥T"));
}

}  // namespace
