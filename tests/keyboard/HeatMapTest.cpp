/*
 * Tests for the pure heatmap helpers: how counts become a scale, intensity, rank and colour, where
 * the keyboard area, caps, labels and tooltips fall, which blobs the glow gets, and the text lines
 * under the keyboard. Most tests run a table of cases through one helper and compare with
 * hand-worked numbers, so a changed constant shows up as a named failing case. The text tests use
 * a fixture that pins the ICU locale, so digit grouping and percentages come out the same on every
 * machine.
 */
#include "keyboard/HeatMapDetails.h"
#include "keyboard/HeatMapGeometry.h"
#include "keyboard/Keys.h"


#include "support/ScopedIcuLocale.h"

#include <gtest/gtest.h>

namespace {

using namespace heatmap;

// Searches the layout's caps linearly and throws when the code is not drawn there, so a case that
// names an undrawn key fails loudly instead of going on with a missing cap.
const KeyCap& capOf(KeyboardLayout layout, KeyCode code) {
  for (const KeyCap& c : layout.caps())
    if (c.code == code) return c;
  throw std::runtime_error("no cap");
}

// Digit grouping follows the locale; pin one for the texts.
class HeatMapTextTest : public ::testing::Test {
 protected:
  // Built before each text test, so every text the test checks uses en_US separators.
  ScopedIcuLocale locale_{"en_US"};
};

// The scale is the largest count among keys the layout draws, never below 1: {83: 500, 0: 7} gives
// 7 on the MacBook, where keypad 1 is not drawn, and 500 on the full layout.
TEST(HeatMapTest, ScaleFromTheLayoutMaximum) {
  const struct {
    KeyCounts counts;
    KeyboardLayout layout;
    double scale;
  } cases[] = {
      {{}, KeyboardLayout::macbook, 1},
      {{{0, 1}, {1, 1}}, KeyboardLayout::macbook, 1},             // maximum 1
      {{{0, 1}, {1, 100}}, KeyboardLayout::macbook, 100},
      {{{0, 2}}, KeyboardLayout::full, 2},
      // Number-pad keys are not drawn on the MacBook: ignored there.
      {{{83, 500}, {84, 7}}, KeyboardLayout::macbook, 1},
      {{{83, 500}, {0, 7}}, KeyboardLayout::macbook, 7},
      {{{83, 500}, {0, 7}}, KeyboardLayout::full, 500},
      {{{62, 9}}, KeyboardLayout::macbook, 1},  // right Control: full only
  };
  for (const auto& c : cases)
    EXPECT_EQ(scale(c.counts, c.layout), c.scale) << c.counts.size();
  // No drawn key counted gives nullopt, while a drawn key counted 0 gives 0; either way scale
  // falls back to 1.
  EXPECT_EQ(layoutMaximum({{83, 5}}, KeyboardLayout::macbook), std::nullopt);
  EXPECT_EQ(layoutMaximum({{0, 0}}, KeyboardLayout::macbook), 0);
}

TEST(HeatMapTest, IntensityAndLabelTone) {
  // The curve is not a plain ratio: 1 of 100 gives 0.208 rather than 0.01.
  EXPECT_NEAR(intensity(1, 100), 0.208, 1e-12);
  EXPECT_DOUBLE_EQ(intensity(100, 100), 1.0);
  EXPECT_DOUBLE_EQ(intensity(1, 1), 1.0);  // maximum 1: every pressed key full
  EXPECT_EQ(intensity(0, 100), 0);
  EXPECT_EQ(intensity(-3, 1), 0);          // never NaN

  // A pressed key's label is always black; an unpressed one turns white only when t is strictly
  // above 0.5 and the heatmap is off.
  const struct {
    bool pressed;
    double t;
    bool heatmap;
    LabelTone tone;
  } tones[] = {
      {false, 0.5, false, LabelTone::secondary},  // exactly 0.5 is not white
      {false, 0.5000001, false, LabelTone::white},
      {false, 1.0, true, LabelTone::secondary},   // never white in heatmap
      {false, 0.0, false, LabelTone::secondary},
      {true, 1.0, false, LabelTone::black},
      {true, 0.0, true, LabelTone::black},
  };
  for (const auto& c : tones)
    EXPECT_EQ(labelTone(c.pressed, c.t, c.heatmap), c.tone) << c.t;
}

// Every code is summed, undrawn and unknown ones too (2 + 5 + 1 = 8), and the floor of 1 keeps the
// total usable as a divisor.
TEST(HeatMapTest, TotalCountsEveryKeyAndIsAtLeastOne) {
  EXPECT_EQ(total({}), 1);
  EXPECT_EQ(total({{0, 0}}), 1);
  EXPECT_EQ(total({{0, 2}, {83, 5}, {999, 1}}), 8);
}

TEST(HeatMapTest, RankingFiltersAndSortsStably) {
  // Map order (code ascending) decides among equal counts.
  const KeyCounts counts{{0, 3}, {1, 0}, {2, 5}, {3, 3}, {4, -1}, {5, 5}, {6, 1}};
  // Zero and negative counts drop out; codes 2 and 5 tie at 5, as do 0 and 3 at 3, and each pair
  // keeps ascending code order.
  EXPECT_EQ(ranking(counts), (std::vector<KeyCode>{2, 5, 0, 3, 6}));
  EXPECT_TRUE(ranking({}).empty());
  EXPECT_TRUE(ranking({{0, 0}}).empty());
}

// The macbook's width-to-height ratio is 15 to 5.65, so a 226-high frame gives about 600 wide,
// centred at 500; the full layout at 460 wide is 125 high, and its top is (400 − 125) / 2 = 137.5.
TEST(HeatMapTest, AreaFitsTheAspectRatioAndCentres) {
  // Wide frame: full height, centred horizontally.
  QRectF a = area(QSizeF(1000, 226), KeyboardLayout::macbook);
  EXPECT_NEAR(a.height(), 226, 1e-9);
  EXPECT_NEAR(a.width(), 226 * 15 / 5.65, 1e-9);
  EXPECT_NEAR(a.center().x(), 500, 1e-9);
  // Tall frame: full width, centred vertically.
  a = area(QSizeF(460, 400), KeyboardLayout::full);
  EXPECT_NEAR(a.width(), 460, 1e-9);
  EXPECT_NEAR(a.height(), 125, 1e-9);
  EXPECT_NEAR(a.top(), 137.5, 1e-9);
  EXPECT_TRUE(area(QSizeF(0, 100), KeyboardLayout::full).isEmpty());
}

TEST(HeatMapTest, CapRectanglesAndLabelSize) {
  const double u = unit(600, KeyboardLayout::macbook);
  // A unit is 600 / 15 = 40, and each cap is its unit cell inset by 2 on every side: A's x is 1.75
  // · 40 + 2 = 72 and its width 40 − 4 = 36, the space bar's width 5.5 · 40 − 4 = 216, a
  // half-height arrow's height 20 − 4 = 16.
  EXPECT_DOUBLE_EQ(u, 40);
  // A sits at x 1.75, y 0.65 + 2 on the MacBook.
  EXPECT_EQ(capRect(capOf(KeyboardLayout::macbook, 0), u), QRectF(72, 108, 36, 36));
  // Space bar: 5.5 units wide.
  EXPECT_EQ(capRect(capOf(KeyboardLayout::macbook, 49), u), QRectF(172, 188, 216, 36));
  // Arrow half-height.
  EXPECT_EQ(capRect(capOf(KeyboardLayout::macbook, 126), u), QRectF(522, 188, 36, 16));

  // The label size is 0.3 · u held between 8 and 11: 26.67 gives 8.001, 36.6 gives 10.98, 10 is
  // raised to 8, 40 and 80 are cut to 11.
  const struct {
    double u, size;
  } sizes[] = {{10, 8}, {26.67, 8.001}, {30, 9}, {36.6, 10.98}, {40, 11}, {80, 11}};
  for (const auto& c : sizes) EXPECT_NEAR(labelSize(c.u), c.size, 1e-9) << c.u;
}

// Esc's top edge is 2 at any u, so the tooltip drops below it exactly when 2 < 0.5 · u: at u =
// 4.01 yes, at u = 4 no.
TEST(HeatMapTest, TooltipBelowTopRowAboveTheRest) {
  const KeyCap& esc = capOf(KeyboardLayout::macbook, 53);
  const KeyCap& f1 = capOf(KeyboardLayout::full, 122);
  const KeyCap& q = capOf(KeyboardLayout::full, 12);
  const struct {
    const KeyCap* cap;
    double u;
    bool below;
  } cases[] = {
      {&esc, 40, true}, {&esc, 4.01, true}, {&esc, 4, false},  // top edge 2 < 0.5·u
      {&f1, 30, true},  {&q, 30, false},
      {&capOf(KeyboardLayout::macbook, 0), 40, false},
  };
  for (const auto& c : cases) {
    const QRectF r = capRect(*c.cap, c.u);
    const QPointF p = tooltipCentre(r, c.u);
    EXPECT_DOUBLE_EQ(p.x(), r.center().x());
    EXPECT_DOUBLE_EQ(p.y(), c.below ? r.bottom() + 14 : r.top() - 14)
        << c.cap->code << " u=" << c.u;
  }
}

// Hue runs from 0.62 when cold to 0 when hot, passing 0.31 halfway; saturation, value and opacity
// stay fixed all along.
TEST(HeatMapTest, HeatColourRunsFromBlueToRed) {
  const QColor cold = heatColor(0), hot = heatColor(1), mid = heatColor(0.5);
  EXPECT_NEAR(cold.hsvHueF(), 0.62, 1e-3);
  EXPECT_NEAR(hot.hsvHueF(), 0.0, 1e-3);
  EXPECT_NEAR(mid.hsvHueF(), 0.31, 1e-3);
  for (const QColor& c : {cold, hot, mid}) {
    EXPECT_NEAR(c.hsvSaturationF(), 0.85, 1e-3);
    EXPECT_NEAR(c.valueF(), 0.95, 1e-3);
    EXPECT_EQ(c.alphaF(), 1.0);
  }
  EXPECT_GT(cold.blue(), cold.red());
  EXPECT_GT(hot.red(), hot.blue());
}

TEST(HeatMapTest, HeatBlobsCoolestFirstDrawnKeysOnly) {
  // 83 (keypad 1) is not on the MacBook; A (0) and S (1) tie and keep the
  // layout's order, A before S.
  const KeyCounts counts{{0, 25}, {1, 25}, {12, 100}, {6, 1}, {83, 9999}, {7, 0}};
  const double u = 40;
  const auto blobs = heatBlobs(counts, KeyboardLayout::macbook, u);
  ASSERT_EQ(blobs.size(), 4u);
  EXPECT_EQ(blobs[0].code, 6);
  EXPECT_EQ(blobs[1].code, 0);
  EXPECT_EQ(blobs[2].code, 1);
  EXPECT_EQ(blobs[3].code, 12);
  EXPECT_DOUBLE_EQ(blobs[3].h, 1);
  EXPECT_DOUBLE_EQ(blobs[3].radius, 1.5 * u);
  EXPECT_DOUBLE_EQ(blobs[1].h, 0.5);
  EXPECT_DOUBLE_EQ(blobs[1].radius, 1.2 * u);
  EXPECT_EQ(blobs[0].centre, capRect(capOf(KeyboardLayout::macbook, 6), u).center());
  EXPECT_EQ(blobs[3].colour, heatColor(1));
  EXPECT_TRUE(heatBlobs({}, KeyboardLayout::full, u).empty());
}

// A half is 101 / 200 = 50.5, which rounds up to 51, and 99 / 200 = 49.5 rounds up to 50, so the
// two can add to more than 100. Keys on neither hand stay out of the sum, which is why Esc alone
// reads 100%.
TEST_F(HeatMapTextTest, HandSplit) {
  // 101 left (A), 99 right (J): each half rounded on its own.
  EXPECT_EQ(handSplitText({{0, 101}, {38, 99}}),
            QString::fromUtf8("Left hand 51% · Right hand 50%"));
  EXPECT_EQ(handSplitText({{53, 1}, {49, 40}}),
            QString::fromUtf8("Left hand 100% · Right hand 0%"));
  // Space bar and arrows belong to neither hand.
  EXPECT_EQ(handSplitText({{49, 10}, {123, 4}, {126, 2}}), std::nullopt);
  EXPECT_EQ(handSplitText({}), std::nullopt);
  // 1 of 3 is 33.3…, 2 of 3 is 66.6…
  EXPECT_EQ(handSplitText({{0, 1}, {38, 2}}),
            QString::fromUtf8("Left hand 33% · Right hand 67%"));
}

// The share divides by the total over every code, undrawn ones included (1 of 3 is 33.3%); 1,234
// of 1,235 shows as 99.9%. Without a hovered key the line names the first five of the ranking,
// undrawn keys among them.
TEST_F(HeatMapTextTest, DetailsLine) {
  using S = TextStyle;
  const struct {
    const char* what;
    KeyCounts counts;
    std::optional<KeyCode> hovered;
    std::vector<Segment> expected;
  } cases[] = {
      {"empty", {}, std::nullopt, {{"No keystrokes yet.", S::tertiary}}},
      {"hover unpressed", {{0, 4}}, 38, {{"J", S::semibold}, {"not pressed", S::secondary}}},
      {"share of all keystrokes", {{0, 1}, {83, 2}}, 0,
       {{"A", S::semibold},
        {"1 presses · 33.3% of keystrokes · #2 of 2 keys", S::secondary}}},
      {"grouping", {{49, 1234}, {0, 1}}, 49,
       {{"Space", S::semibold},
        {"1,234 presses · 99.9% of keystrokes · #1 of 2 keys", S::secondary}}},
      {"undrawn keys rank", {{83, 3}, {84, 2}}, std::nullopt,
       {{"Most used:", S::secondary},
        {"Keypad 1, Keypad 2", S::medium},
        {"· hover over a key for details", S::tertiary}}},
      {"first five", {{0, 9}, {1, 8}, {2, 7}, {3, 6}, {5, 5}, {4, 4}, {49, 10}}, std::nullopt,
       {{"Most used:", S::secondary},
        {"Space, A, S, D, F", S::medium},
        {"· hover over a key for details", S::tertiary}}},
      // A key that no layout draws can still be described.
      {"hover unknown", {}, 10, {{"Key 10", S::semibold}, {"not pressed", S::secondary}}},
  };
  for (const auto& c : cases) {
    // The ranking comes from the same helper the widget uses, so these cases also check that its
    // order carries into the "Most used" list.
    std::vector<Segment> got = detailsLeft(c.hovered, c.counts, ranking(c.counts));
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.expected[i].text)
          << c.what << ": " << got[i].text.toStdString();
      EXPECT_EQ(got[i].style, c.expected[i].style) << c.what;
    }
  }
  EXPECT_EQ(groupedCount(1234567), "1,234,567");
  EXPECT_EQ(groupedCount(0), "0");
  // Switching locale mid-test shows that groupedCount uses whichever locale is current when it is
  // called.
  ScopedIcuLocale german("de_DE");
  EXPECT_EQ(groupedCount(1234567), "1.234.567");
}

}  // namespace
