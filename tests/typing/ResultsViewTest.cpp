// The result screen: its texts as plain rules, and the view over a finished
// test (figures, chart marks, count-up).
#include "ViewFixture.h"

#include "support/ScopedInterfaceFont.h"
#include "typing/ResultsView.h"
#include "typing/SpeedAxis.h"
#include "typing/TestTexts.h"
#include "typing/WordStyle.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace {

// Checks the result screen in two layers. First, the pure text functions in testtexts and
// speedAxis are tested as tables of inputs and expected outputs. Then ResultsView is built over a
// test run through the ViewFixture helpers. Its named child labels, tooltips, chart series and
// count-up are compared against those same text functions applied to the finished test's figures.
// Each view test follows the same order: it makes the store, makes and runs the test until it
// finishes, and then builds the view from the test, its last result and the store.
TEST(ResultTexts, AccuracyIsRoundedHalvesAwayFromZero) {
  // Each pair is an accuracy in percent and its expected text: 96.5 becomes 97% while 96.4 becomes
  // 96%, so a half goes up rather than to the even neighbour, and the ends 0 and 100 keep their
  // value.
  const std::pair<double, const char*> cases[] = {
      {99.5, "100%"}, {96.5, "97%"}, {96.4, "96%"}, {100, "100%"}, {0, "0%"}};
  for (const auto& [acc, text] : cases) EXPECT_EQ(testtexts::resultAccuracy(acc), text) << acc;
}

TEST(ResultTexts, PersonalBestLine) {
  using Kind = testtexts::BestLine::Kind;
  struct Case {
    bool newBest;
    std::optional<double> prev;
    double wpm;
    Kind kind;
    const char* text;
  };
  // A new best with no earlier best reads as the first result; otherwise the gap previous minus
  // wpm is cut to a whole number, so 42 − 41.1 = 0.9 shows 0 and 50 − 41.5 = 8.5 shows 8, while no
  // new best and no earlier best gives kind none with empty text.
  const Case cases[] = {
      {true, std::nullopt, 42, Kind::firstResult, "First result"},
      {true, 40.0, 42, Kind::newBest, "New personal best"},
      {false, 42.0, 42, Kind::behind, "0 behind your best"},
      {false, 42.0, 41.1, Kind::behind, "0 behind your best"},
      {false, 50.0, 41.5, Kind::behind, "8 behind your best"},
      {false, std::nullopt, 0, Kind::none, ""},
  };
  for (const Case& c : cases) {
    const testtexts::BestLine line = testtexts::bestLine(c.newBest, c.prev, c.wpm);
    EXPECT_EQ(line.kind, c.kind) << c.text;
    EXPECT_EQ(line.text, c.text);
  }
}

TEST(ResultTexts, EverydayComparison) {
  // The first argument is the all-time average and the second the result's speed: an average of 5
  // yields the dash placeholder, while 65 / 50 gives 1.3 with one decimal and a multiplication
  // sign.
  const testtexts::Figure none = testtexts::everyday(5, 60);
  EXPECT_EQ(none.value, "\u2013");
  EXPECT_EQ(none.help, "keep typing to build an everyday average");
  const testtexts::Figure some = testtexts::everyday(50, 65);
  EXPECT_EQ(some.value, "1.3\u00D7");
  EXPECT_EQ(some.help, "your tracked all-time average is 50 wpm");
  // The average in the help text is cut, not rounded: 50.9 shows as 50.
  EXPECT_EQ(testtexts::everyday(50.9, 50.9).help, "your tracked all-time average is 50 wpm");
}

TEST(ResultTexts, WholeNumbersAreCutAndSaturated) {
  // whole cuts toward zero (87.9 to 87, −0.9 to 0), clamps values beyond the int64 range to its
  // limits, and maps NaN to 0.
  EXPECT_EQ(testtexts::whole(87.9), 87);
  EXPECT_EQ(testtexts::whole(-0.9), 0);
  EXPECT_EQ(testtexts::whole(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(testtexts::whole(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(testtexts::whole(std::nan("")), 0);
}

TEST(SpeedAxisTest, AtMostThreeRoundStepsCoverTheSpeeds) {
  const struct {
    double lo, hi;
    SpeedAxis axis;
  } cases[] = {
      {0, 0, {0, 1, 2}},          // nothing typed
      {0, 30, {0, 30, 4}},        // steps of 10
      {0, 47.5, {0, 60, 4}},      // of 20
      {0, 100, {0, 100, 3}},      // of 50
      {0, 143, {0, 150, 4}},
      {-12, 80, {-50, 100, 4}},   // a raw speed below zero
      {-300, 250, {-500, 500, 3}},
      {0, 1234, {0, 1500, 4}},
      {0, std::numeric_limits<double>::infinity(), {0, 1, 2}},
  };
  // Each row is a speed range and the axis expected for it, read against the row comments as ends
  // and tick count: 0 to 47.5 widens to 0 to 60 in steps of 20, four ticks; an empty or infinite
  // range falls back to 0 to 1.
  for (const auto& c : cases) EXPECT_EQ(speedAxis(c.lo, c.hi), c.axis) << c.lo << " " << c.hi;
}

class ResultsViewTest : public ViewFixture {};

TEST_F(ResultsViewTest, ShowsTheFiguresOfAFinishedTest) {
  // Everyday: 6000 characters in 1200 s = 60 wpm.
  Store& store = makeStore(6000, 1200);
  // A stored best of 30 wpm for the 15-second length; it goes in before makeTest because only
  // engines built afterwards load the list.
  storeResults({result(15, 30)});
  auto t = makeTest("testDuration", 15);
  runWholeTest(*t, 5);
  ASSERT_TRUE(t->finished());
  ASSERT_TRUE(t->last());
  const TestResult r = *t->last();

  // The view is built after the test has finished, since r is copied out of last().
  ResultsView v(*t, r, store);
  auto text = [&](const char* name) { return v.findChild<QLabel*>(name)->text(); };
  EXPECT_EQ(text("accuracy"), testtexts::resultAccuracy(r.acc));
  EXPECT_EQ(text("raw"), QString::number(testtexts::whole(r.raw)));
  const CharStats c = t->charStats();
  EXPECT_EQ(text("characters"), QStringLiteral("%1/%2/%3/%4")
                                    .arg(c.correct).arg(c.incorrect).arg(c.extra).arg(c.missed));
  EXPECT_EQ(text("consistency"),
            QString::number(testtexts::whole(t->consistency())) + "%");
  // The all-time average from the store is 60 wpm, so the comparison is this run's speed divided
  // by 60 with one decimal.
  EXPECT_EQ(text("everyday"), QString::asprintf("%.1f\u00D7", r.wpm / 60));
  EXPECT_EQ(v.findChild<QWidget*>("everydayCell")->toolTip(),
            "your tracked all-time average is 60 wpm");
  EXPECT_EQ(v.findChild<QWidget*>("charactersCell")->toolTip(),
            "correct / incorrect / extra / missed");
  // Whether this run beats the stored 30 depends on the typing pace, so the expected line is
  // chosen from either branch using the same cut-to-whole rule.
  EXPECT_EQ(text("bestLine"), r.wpm > 30 ? "New personal best"
                                         : QString::number(testtexts::whole(30 - r.wpm)) +
                                               " behind your best");
}

TEST_F(ResultsViewTest, WithoutEverydayHistoryShowsThePlaceholder) {
  Store& store = makeStore(100, 5);  // exactly 5 s of activity is not enough
  auto t = makeTest("testDuration", 15);
  runWholeTest(*t, 4);
  // No results are stored here, so the best line reads as a first result.
  ResultsView v(*t, *t->last(), store);
  EXPECT_EQ(v.findChild<QLabel*>("everyday")->text(), "\u2013");
  EXPECT_EQ(v.findChild<QWidget*>("everydayCell")->toolTip(),
            "keep typing to build an everyday average");
  EXPECT_EQ(v.findChild<QLabel*>("bestLine")->text(), "First result");
}

TEST_F(ResultsViewTest, ChartHasACrossOnTheRawLineForEachSecondWithErrors) {
  Store& store = makeStore();
  auto t = makeTest("testDuration", 15);
  typeCorrect(*t, 1);
  std::vector<int64_t> wrongSeconds;
  for (int second = 1; !t->finished(); ++second) {
    typeCorrect(*t, 4);
    // Every fourth second gets one wrong key, so a 15-second test marks seconds 4, 8 and 12; the
    // backspace removes the character, yet the test still expects a cross for that second.
    if (second % 4 == 0) {
      t->type("q");  // one wrong key in this second, deleted again
      t->backspace(false);
      wrongSeconds.push_back(second);
    }
    run(*t, 1.0);
  }
  ResultsView v(*t, *t->last(), store);
  // One sample per second of the 15-second test, on both lines.
  ASSERT_EQ(v.speedLine().count(), 15);
  ASSERT_EQ(v.rawLine().count(), 15);
  ASSERT_EQ(static_cast<size_t>(v.errorCrosses().count()), wrongSeconds.size());
  for (size_t i = 0; i < wrongSeconds.size(); ++i) {
    const QPointF p = v.errorCrosses().at(static_cast<int>(i));
    EXPECT_EQ(p.x(), wrongSeconds[i]);
    // Crosses use 1-based seconds on the x axis while samples are indexed from 0, so second n
    // reads sample n − 1.
    EXPECT_EQ(p.y(), t->samples()[wrongSeconds[i] - 1].raw);  // on the raw line
  }
  EXPECT_EQ(v.speedLine().at(0).y(), t->samples()[0].wpm);
  EXPECT_EQ(v.speedLine().pen().widthF(), 2.5);
  EXPECT_EQ(v.rawLine().pen().widthF(), 1.5);
  // A symbol size of 28 is the cross's area in square points, not its side.
  const double side = v.errorCrosses().markerSize();
  // A side of about 5.29 squared gives the area of 28.
  EXPECT_NEAR(side * side, 28, 1e-9);
  // The cross symbol is the diagonal one (the chart's plus is another
  // symbol): its arms reach towards the corners, not the edges' middles.
  const QImage cross = v.errorCrosses().lightMarker();
  const int w = cross.width(), h = cross.height();
  for (QPoint corner : {QPoint(w / 4, h / 4), QPoint(w - 1 - w / 4, h - 1 - h / 4),
                        QPoint(w - 1 - w / 4, h / 4), QPoint(w / 4, h - 1 - h / 4)}) {
    EXPECT_EQ(cross.pixelColor(corner).rgb(), errorColor().rgb()) << corner.x() << "," << corner.y();
  }
  // The midpoint of each edge of the marker image must be fully transparent.
  for (QPoint middle : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 2, h - 1), QPoint(w - 1, h / 2)}) {
    EXPECT_EQ(cross.pixelColor(middle).alpha(), 0) << middle.x() << "," << middle.y();
  }
}

TEST_F(ResultsViewTest, SpeedCountsUpFromZeroOnceShown) {
  Store& store = makeStore();
  auto t = makeTest("testDuration", 15);
  runWholeTest(*t, 5);
  const double wpm = t->last()->wpm;
  // A speed above 10 leaves the count-up a visible distance to cover from zero.
  ASSERT_GT(wpm, 10);
  ResultsView v(*t, *t->last(), store);
  // Before the view is shown, no counting has happened and the speed label still reads 0.
  EXPECT_EQ(v.shown(), 0);
  EXPECT_EQ(v.findChild<QLabel*>("speed")->text(), "0");
  v.show();
  // Polls for up to 5 s until the counted value equals the exact result speed, so the count-up
  // must end on the value itself rather than near it.
  QTRY_COMPARE_WITH_TIMEOUT(v.shown(), wpm, 5000);
  EXPECT_EQ(v.findChild<QLabel*>("speed")->text(), QString::number(testtexts::whole(wpm)));
}

}  // namespace

// Tests typed at everyday speeds, of every length, in the default interface
// font and a taller one: every label of the chart's axes is shown whole
// (none cut to an ellipsis, none hidden).
TEST_F(ResultsViewTest, EveryAxisLabelOfTheChartIsReadable) {
  Store& store = makeStore();
  const struct {
    int seconds;
    int charsPerSecond;
    const char* font;  // the interface font's family, or the default
  } cases[] = {{15, 1, nullptr},  {15, 3, nullptr},  {30, 4, nullptr},   {30, 6, nullptr},
               {60, 7, nullptr},  {15, 8, nullptr},  {30, 10, nullptr},  {60, 12, nullptr},
               {120, 15, nullptr}, {15, 20, nullptr}, {30, 25, nullptr},
               {15, 6, "Cantarell"}, {30, 12, "Cantarell"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.charsPerSecond << " chars/s"
                                    << (c.font ? " in " : "") << (c.font ? c.font : ""));
    // (The rows in another font come last: without it the others still ran.)
    if (c.font && !ScopedInterfaceFont::installed(c.font)) GTEST_SKIP() << c.font << " is missing";
    std::optional<ScopedInterfaceFont> font;
    if (c.font) font.emplace(c.font);
    auto t = makeTest("testDuration", c.seconds);
    runWholeTest(*t, c.charsPerSecond);
    ResultsView v(*t, *t->last(), store);
    v.setFixedWidth(820 - 72);  // as the test window places it
    v.show();
    // Lets the shown view lay out its chart, so the scene holds the axis labels before it is read.
    QApplication::processEvents();
    auto* chart = v.findChild<QChartView*>();
    ASSERT_NE(chart, nullptr);
    // The first vertical axis is taken as a value axis; its maximum must appear among the drawn
    // labels.
    auto* y = static_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
    QStringList shown;
    for (QGraphicsItem* item : chart->scene()->items()) {
      auto* label = dynamic_cast<QGraphicsTextItem*>(item);
      if (!label || label->toPlainText().isEmpty()) continue;  // an axis without a title
      const QString text = label->toPlainText();
      EXPECT_TRUE(label->isVisible()) << text.toStdString();
      // Both the three-dot form and the single ellipsis character count as a cut label.
      EXPECT_FALSE(text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
          << text.toStdString();
      shown << text;
    }
    // The top of the speed axis and the zero at its foot must both be drawn as whole numbers.
    EXPECT_TRUE(shown.contains(QString::number(y->max()))) << y->max();
    EXPECT_TRUE(shown.contains(QStringLiteral("0")));
  }
}
