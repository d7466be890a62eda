// The words view as a widget over a live engine: what it shows before, during
// and without focus, its scrolling and its caret.
#include "ViewFixture.h"

#include "typing/Caret.h"
#include "typing/WordsView.h"

namespace {

class WordsViewTest : public ViewFixture {};

TEST_F(WordsViewTest, MeasuredCellWidthDrivesTheLayout) {
  auto t = makeTest();
  WordsView v(*t, true, WordStyle::window(), nullptr);
  const double cw = WordStyle::window().cellWidth();
  ASSERT_GT(cw, 0);
  const int cells = maxChars(748, cw);
  for (const auto& line : v.layout().lines) {
    int used = -1;
    for (int i : line) used += 1 + static_cast<int>(t->words()[i].size());
    if (line.size() > 1) {
      EXPECT_LE(used, cells);
    }
  }
}

TEST_F(WordsViewTest, HintAndProgressFollowTheClock) {
  auto t = makeTest("testDuration", 30);
  WordsView v(*t, true, WordStyle::window(), nullptr);
  EXPECT_EQ(v.hintText(), "start typing \u2014 the clock starts on your first key");
  EXPECT_FALSE(v.progressShown());

  typeCorrect(*t, 1);
  EXPECT_EQ(v.hintText(), " ");
  EXPECT_TRUE(v.progressShown());
  run(*t, 15);
  EXPECT_DOUBLE_EQ(v.progressFraction(), 0.5);

  run(*t, 15);
  ASSERT_TRUE(t->finished());
  EXPECT_FALSE(v.progressShown());
}

TEST_F(WordsViewTest, PanelStyleHasNoHintNorProgress) {
  auto t = makeTest("miniDuration", 15);
  WordsView v(*t, true, WordStyle::panel(), nullptr);
  typeCorrect(*t, 1);
  EXPECT_EQ(v.hintText(), "");
  EXPECT_FALSE(v.progressShown());
}

TEST_F(WordsViewTest, CaretBlinksOnlyWhileIdleAndHasTheStylesWidth) {
  auto t = makeTest();
  WordsView window(*t, true, WordStyle::window(), nullptr);
  WordsView panel(*t, true, WordStyle::panel(), nullptr);
  EXPECT_EQ(window.caret().barWidth(), 2.5);  // 31.2 points high
  EXPECT_EQ(panel.caret().barWidth(), 2.0);   // 20.4 points high
  EXPECT_TRUE(window.caret().blink());
  typeCorrect(*t, 1);
  EXPECT_FALSE(window.caret().blink());
  EXPECT_EQ(window.caret().opacity(), 1.0);
  t->restart();
  EXPECT_TRUE(window.caret().blink());
}

// Before any typing the caret stands one point left of the first cell; the
// view still shows all of it, not only the part right of its own edge.
TEST_F(WordsViewTest, CaretAtColumnZeroIsShownWhole) {
  auto t = makeTest();
  for (const WordStyle& style : {WordStyle::window(), WordStyle::panel()}) {
    WordsView v(*t, true, style, nullptr);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const Caret& caret = v.caret();
    const QRectF bar = caret.barRect().translated(caret.pos());
    EXPECT_DOUBLE_EQ(bar.left(), v.wordArea().x() - 1.0) << style.size;
    EXPECT_DOUBLE_EQ((bar & QRectF(v.rect())).width(), caret.barWidth()) << style.size;
    EXPECT_DOUBLE_EQ((bar & QRectF(caret.geometry())).width(), caret.barWidth()) << style.size;
  }
}

TEST_F(WordsViewTest, IdleCaretSwingsBetweenSolidAndFaint) {
  auto t = makeTest();
  WordsView v(*t, true, WordStyle::window(), nullptr);
  v.show();
  QTRY_VERIFY_WITH_TIMEOUT(v.caret().opacity() < 0.15, 3000);
  QTRY_VERIFY_WITH_TIMEOUT(v.caret().opacity() > 0.95, 3000);
  QTRY_VERIFY_WITH_TIMEOUT(v.caret().opacity() < 0.15, 3000);  // and again
}

TEST_F(WordsViewTest, UnfocusedBlursHidesTheCaretAndAsksForAClick) {
  auto t = makeTest();
  WordsView v(*t, false, WordStyle::window(), nullptr);
  v.show();
  EXPECT_TRUE(v.blurred());
  EXPECT_TRUE(v.clickToFocusShown());
  EXPECT_FALSE(v.caret().isVisible());
  v.setFocused(true);
  EXPECT_FALSE(v.blurred());
  EXPECT_FALSE(v.clickToFocusShown());
  EXPECT_TRUE(v.caret().isVisible());
}

TEST_F(WordsViewTest, ScrollsSoTheCaretLineIsSecondFromLineTwoOn) {
  struct Case {
    const WordStyle* style;
    int shown;
  };
  for (const Case& c : {Case{&WordStyle::window(), 3}, Case{&WordStyle::panel(), 2}}) {
    auto t = makeTest();
    WordsView v(*t, true, *c.style, nullptr);
    EXPECT_EQ(v.scrollTarget(), 0);
    while (v.layout().line < 2) typeCorrect(*t, 1);
    const WordsLayout l = v.layout();
    EXPECT_EQ(v.scrollTarget(), 1);
    const VisibleLines vis = visibleLines(l, c.shown);
    EXPECT_EQ(l.line - vis.first, 1);  // the middle row of 3, the bottom of 2
    // The caret heads for its cell on that row.
    QTRY_COMPARE(v.caret().pos().y(),
                 static_cast<int>(std::floor(caretPosition(l, 1, *c.style,
                                                           c.style->cellWidth()).y())));
  }
}

}  // namespace
