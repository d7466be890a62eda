// The Speed Test page as a widget: its cards over 0, 1, 2 and 45 results,
// equal bests, the chart's hover selection, the hot key hint and the two
// buttons with Ctrl+T.
#include "dashboard/SpeedPage.h"

#include "dashboard/Cards.h"
#include "dashboard/ProgressChart.h"

#include "SpeedFixture.h"

#include <QAction>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test calls makeStore and then makeTyping before page(), because page() dereferences shared_
// and hk_, which only makeTyping creates; results stored before makeTyping are the ones the test
// instances load.
class SpeedPageTest : public SpeedFixture {
 protected:
  // The first action counts each request to open the test window in opened_, and the second
  // records each grace value it is passed in graces_. The page is shown at a fixed size and
  // settled, so its pending events are processed before any assertion reads it.
  std::unique_ptr<SpeedPage> page() {
    auto p = std::make_unique<SpeedPage>(
        *shared_, *hk_, clock_,
        SpeedPage::Actions{[this] { ++opened_; },
                           [this](double grace) { graces_.push_back(grace); }});
    p->resize(900, 1200);
    p->show();
    settle();
    return p;
  }

  // A button-less mouse move is sent straight to the chart, so the chart reacts exactly as to a
  // real move. The global position is mapped from the chart-local one.
  static void hover(ProgressChart* chart, QPointF pos) {
    QMouseEvent move(QEvent::MouseMove, pos, chart->mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
  }

  // Counts the page's open action, from the start button and from Ctrl+T.
  int opened_ = 0;
  // One entry per mini-test request, in order, holding the grace value passed.
  std::vector<double> graces_;
};

}  // namespace

TEST_F(SpeedPageTest, WithoutResultsEveryCardShowsItsEmptyState) {
  makeStore();
  makeTyping();
  auto p = page();
  // Row 0 is the header row, and rows 1 to 4 are the lengths from shortest to longest. Columns 1
  // to 3 hold the speed, the accuracy and the date.
  EXPECT_EQ(p->bestCell(0, 0), "Length");
  EXPECT_EQ(p->bestCell(0, 3), "Date");
  const char* lengths[] = {"15 seconds", "30 seconds", "60 seconds", "120 seconds"};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(p->bestCell(r, 0), lengths[r - 1]);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(p->bestCell(r, c), "\u2013") << r << c;
  }
  EXPECT_EQ(p->progressText(), "Take a couple of tests to see your progress.");
  EXPECT_FALSE(p->chart()->isVisible());
  EXPECT_EQ(p->recentEmptyText(), "No tests yet.");
  EXPECT_TRUE(p->recentRows().empty());
}

TEST_F(SpeedPageTest, OneResultFillsItsLengthsRowAndIsTheOnlyRecentEntry) {
  makeStore();
  // A 60-second result finished five minutes ago lands in row 3. Its 79.9 wpm is cut to 79, and
  // its 96.5% is rounded to 97%.
  storeResults({result(79.9, 60, 96.5, 5 * 60)});
  makeTyping();
  auto p = page();
  EXPECT_EQ(p->bestCell(3, 1), "79");
  EXPECT_EQ(p->bestCell(3, 2), "97%");
  EXPECT_EQ(p->bestCell(3, 3), "Mar 7, 2024");
  EXPECT_EQ(p->bestCell(2, 1), "\u2013");
  EXPECT_EQ(p->progressText(), "Take a couple of tests to see your progress.");
  EXPECT_EQ(p->recentEmptyText(), "");
  const std::vector<speedtext::RecentRow> rows = p->recentRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].speed, "79 wpm");
  EXPECT_EQ(rows[0].accuracy, "97%");
  EXPECT_EQ(rows[0].length, "60s");
  EXPECT_EQ(rows[0].when, "5 minutes ago");

  // Hovering a chart that is not drawn selects nothing.
  p->setSelection(0);
  EXPECT_EQ(p->progressBlock()->detail(), std::nullopt);
}

TEST_F(SpeedPageTest, FortyFiveResultsChartTheNewestFortyAndListTheNewestTen) {
  makeStore();
  std::vector<TestResult> results;
  // Result i runs at 30 + i wpm and finishes 45 − i minutes before now, so index 44 is the newest,
  // at 74 wpm one minute ago. The chart keeps indices 5 to 44, oldest first, and the recent list
  // keeps 74 down to 65 wpm, newest first.
  for (int i = 0; i < 45; ++i) results.push_back(result(30 + i, 30, 95, 45.0 * 60 - i * 60));
  storeResults(results);
  makeTyping();
  auto p = page();

  std::vector<double> expected;
  for (int i = 5; i < 45; ++i) expected.push_back(30 + i);
  EXPECT_EQ(p->chart()->speeds(), expected);
  EXPECT_TRUE(p->chart()->isVisible());
  EXPECT_EQ(p->progressText(), "");

  const std::vector<speedtext::RecentRow> rows = p->recentRows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front().speed, "74 wpm");
  EXPECT_EQ(rows.front().when, "1 minute ago");
  EXPECT_EQ(rows.back().speed, "65 wpm");
}

TEST_F(SpeedPageTest, TheEarlierOfEqualBestsFillsTheRow) {
  makeStore();
  // Both results reach 80 wpm over 30 seconds. The row takes the one from three days ago with 91%,
  // so a tie goes to the earlier result, not to the higher accuracy.
  storeResults({result(80.0, 30, 91, 3 * 86400), result(80.0, 30, 99, 3600)});
  makeTyping();
  auto p = page();
  EXPECT_EQ(p->bestCell(2, 1), "80");
  EXPECT_EQ(p->bestCell(2, 2), "91%");
  EXPECT_EQ(p->bestCell(2, 3), "Mar 4, 2024");
}

TEST_F(SpeedPageTest, HoveringAPointSelectsItAndLeavingTheChartClearsIt) {
  makeStore();
  std::vector<TestResult> results;
  // Result i runs 15 seconds at 50 + i wpm with 90.5 + i% accuracy, finishing 8 − i hours before
  // now. Index 4 is therefore 54 wpm and 94.5% (rounded to 95%), four hours ago.
  for (int i = 0; i < 8; ++i) results.push_back(result(50 + i, 15, 90.5 + i, 8 * 3600 - i * 3600));
  storeResults(results);
  makeTyping();
  auto p = page();
  ProgressChart* chart = p->chart();
  const ProgressGeometry g = chart->chartGeometry();

  // The fifth point.
  hover(chart, QPointF(g.x(4) + 3, chart->height() / 2.0));
  EXPECT_EQ(p->selection(), 4);
  EXPECT_EQ(chart->selected(), 4);
  // The selected point is drawn larger than its neighbours until the selection clears.
  EXPECT_GT(chart->pointDiameter(4), chart->pointDiameter(3));
  EXPECT_EQ(p->progressBlock()->detail(),
            QStringLiteral("54 wpm \u00B7 95% \u00B7 15s \u00B7 Mar 7, 2024, 6:00\u202FAM"));

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(chart, &leave);
  EXPECT_EQ(p->selection(), std::nullopt);
  EXPECT_EQ(chart->pointDiameter(4), chart->pointDiameter(3));
  EXPECT_EQ(p->progressBlock()->detail(), std::nullopt);

  // Beyond the last point up to the axis labels the last point stays
  // selected; over the labels nothing is.
  hover(chart, QPointF(g.x(7) + ProgressGeometry::kInset, 10));
  EXPECT_EQ(p->selection(), 7);
  hover(chart, QPointF(chart->width() - 10, 10));
  EXPECT_EQ(p->selection(), std::nullopt);
}

TEST_F(SpeedPageTest, ResultsFromEitherInstanceShowAtOnce) {
  makeStore();
  makeTyping();
  auto p = page();
  // The mini test's instance runs 15-second tests and the shared one 30-second tests. Each
  // finished result appears in the recent rows at once, newest first, and two results are enough
  // to show the chart.
  finishTest(mini_->test());
  EXPECT_EQ(p->recentRows().size(), 1u);
  EXPECT_EQ(p->recentRows()[0].length, "15s");
  finishTest(*shared_);
  EXPECT_EQ(p->recentRows().size(), 2u);
  EXPECT_EQ(p->recentRows()[0].length, "30s");
  EXPECT_TRUE(p->chart()->isVisible());
}

TEST_F(SpeedPageTest, TheHintFollowsTheHotKey) {
  makeStore();
  makeTyping();
  auto p = page();
  EXPECT_EQ(p->hint(), QStringLiteral("Mini test from anywhere: \u2303\u2325T"));
  // With no shortcut the hint is empty rather than naming a key.
  hk_->setShortcut(std::nullopt);
  EXPECT_EQ(p->hint(), "");
  // The hint is built from the shortcut's modifier flags and key text, so control plus option with
  // "K" changes only the final letter.
  hk_->setShortcut(Shortcut{40, Shortcut::control | Shortcut::option, "K"});
  EXPECT_EQ(p->hint(), QStringLiteral("Mini test from anywhere: \u2303\u2325K"));
}

TEST_F(SpeedPageTest, ButtonsOpenTheTestWindowAndTheMiniTest) {
  makeStore();
  makeTyping();
  auto p = page();
  QTest::mouseClick(p->startButton(), Qt::LeftButton);
  EXPECT_EQ(opened_, 1);
  QTest::mouseClick(p->miniButton(), Qt::LeftButton);
  // The mini button passes a grace of 0.2 to its action.
  EXPECT_EQ(graces_, std::vector<double>{0.2});

  // Ctrl+T with the focus on the page.
  p->setFocus();
  QTest::keyClick(p.get(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(opened_, 2);
  // Without Control, T does not open the test window.
  QTest::keyClick(p.get(), Qt::Key_T);
  EXPECT_EQ(opened_, 2);
}

// The page sits inside a window whose QAction is bound to Ctrl+T, and its mini action is left
// empty. Qt treats one key sequence claimed by two shortcuts in the same window as ambiguous and
// triggers neither. Two presses must therefore both reach the window's action and never the page's
// open action.
TEST_F(SpeedPageTest, AWindowWideCtrlTTakesTheKeyOnceWithoutTheShortcutBecomingAmbiguous) {
  makeStore();
  makeTyping();
  QWidget window;
  int commands = 0;
  QAction command(QStringLiteral("Speed Test\u2026"));
  command.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  QObject::connect(&command, &QAction::triggered, [&] { ++commands; });
  window.addAction(&command);
  auto* p = new SpeedPage(*shared_, *hk_, clock_, {[this] { ++opened_; }, {}}, &window);
  window.resize(900, 1200);
  window.show();
  window.activateWindow();
  // Window-context shortcuts only fire in the active window, so the test waits for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  p->setFocus();
  QTest::keyClick(p, Qt::Key_T, Qt::ControlModifier);
  // A second press checks that the first left the shortcut able to fire again.
  QTest::keyClick(p, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(opened_, 0);
}
