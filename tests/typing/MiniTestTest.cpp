// The mini test controller: placement arithmetic, the rules of automatic
// opening, show and close with their animations and cool-down, the grace
// filter, the automatic close after a finished test, and its settings.
#include "ViewFixture.h"

#include "typing/MiniPanel.h"
#include "typing/MiniTest.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

using miniplace::UpRect;

// ---- placement

TEST(MiniPlacement, RestingOriginInAVisibleFrame) {
  const UpRect vf{0, 0, 1440, 875};
  const UpRect narrow{0, 0, 400, 875};
  const UpRect left{-1280, 0, 1280, 775};  // a screen left of the main one
  struct Case {
    const char* name;
    std::optional<double> anchor;
    UpRect frame;
    QPointF origin;
  } cases[] = {
      {"centred under the item", 1000, vf, {770, 773}},
      {"held off the right edge", 1420, vf, {972, 773}},
      {"held off the left edge", 100, vf, {8, 773}},
      {"no item: 242 left of the right edge", std::nullopt, vf, {968, 773}},
      {"narrow frame: the right limit wins", 200, narrow, {-68, 773}},
      {"negative left edge, near it", -1270, left, {-1272, 673}},
      {"negative left edge, near its right", -10, left, {-468, 673}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(miniplace::restingOrigin(c.anchor, c.frame), c.origin) << c.name;
}

TEST(MiniPlacement, QtPositionConvertsOnceAndPicksTheItemsScreen) {
  // A 1440 × 900 main screen with a 25-point bar on top, and a screen left
  // of it without one.
  const std::vector<miniplace::Screen> screens = {
      {QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)},
      {QRect(-1280, 0, 1280, 800), QRect(-1280, 0, 1280, 800)},
  };
  struct Case {
    const char* name;
    QRect item;
    int mainScreen;
    std::optional<QPoint> topLeft;
  } cases[] = {
      // 6 points under the bar: y-up 773 is y-down 900 - 773 - 96 = 31.
      {"item centred at 1000", QRect(990, 2, 20, 20), 0, QPoint(770, 31)},
      {"no item, main screen", QRect(), 0, QPoint(968, 31)},
      {"no item, the focused window on the left screen", QRect(), 1, QPoint(-472, 6)},
      {"item on the left screen", QRect(-1280, 2, 20, 20), 0, QPoint(-1272, 6)},
      {"item on no screen: its centre, the main screen's frame", QRect(2000, 2, 20, 20), 0,
       QPoint(972, 31)},
      {"main screen unknown: the first", QRect(), -1, QPoint(968, 31)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(miniplace::position(c.item, screens, c.mainScreen), c.topLeft) << c.name;
  EXPECT_EQ(miniplace::position(QRect(), {}, 0), std::nullopt) << "no screen at all";
}

// ---- controller

class MiniTestTest : public ViewFixture {
 protected:
  void SetUp() override { shared_ = makeTest(); }

  std::unique_ptr<MiniTest> makeMini() {
    auto m = std::make_unique<MiniTest>(*defaults_, clock_, std::mt19937_64(11), shared_.get());
    m->setAppActive([this] { return appActive_; });
    return m;
  }

  // Lets a running show or close animation end.
  static void settle(MiniTest& m) {
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return m.showAnimation().state() == QAbstractAnimation::Stopped &&
             m.closeAnimation().state() == QAbstractAnimation::Stopped;
    }, 3000));
  }

  static KeyPress key(KeyPress::Key k, const QString& chars) {
    KeyPress p;
    p.key = k;
    p.characters = chars;
    return p;
  }
  static KeyPress letter(const QString& c) { return key(KeyPress::Key::other, c); }

  std::unique_ptr<TypingTest> shared_;
  bool appActive_ = false;
};

TEST_F(MiniTestTest, SettingsReadTheirTypesAndStoreEveryAssignment) {
  {
    auto m = makeMini();
    EXPECT_TRUE(m->autoOpen());
    EXPECT_EQ(m->threshold(), 100);
    EXPECT_EQ(m->test().duration(), 15);
    EXPECT_EQ(m->test().durationKey(), "miniDuration");
    EXPECT_FALSE(defaults_->contains("autoTestOn")) << "reading stores nothing";
    EXPECT_FALSE(defaults_->contains("autoTestWPM"));
  }
  defaults_->setBool("autoTestOn", false);
  defaults_->setInteger("autoTestWPM", 120);
  defaults_->setInteger("miniDuration", 30);
  {
    auto m = makeMini();
    EXPECT_FALSE(m->autoOpen());
    EXPECT_EQ(m->threshold(), 120);
    EXPECT_EQ(m->test().duration(), 30);
    QSignalSpy open(m.get(), &MiniTest::autoOpenChanged);
    QSignalSpy wpm(m.get(), &MiniTest::thresholdChanged);
    m->setAutoOpen(true);
    m->setThreshold(140);
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(wpm.count(), 1);
    EXPECT_EQ(defaults_->boolean("autoTestOn"), true);
    EXPECT_EQ(defaults_->integer("autoTestWPM"), 140);
  }
  // Values of another type are ignored in favour of the defaults.
  defaults_->setText("autoTestOn", "false");
  defaults_->setValue("autoTestWPM", 120.0);
  auto m = makeMini();
  EXPECT_TRUE(m->autoOpen());
  EXPECT_EQ(m->threshold(), 100);
}

TEST_F(MiniTestTest, CheckOpensOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    bool autoOpen;
    double wpm;
    double sinceClose;  // seconds from the last close to now; < 0: never closed
    bool active;
    bool opens;
  } cases[] = {
      {"never shown, fast, in another app", true, 130, -1, false, true},
      {"speed equal to the threshold", true, 100, -1, false, true},
      {"just below the threshold", true, 99.9, -1, false, false},
      {"speed not a number", true, std::numeric_limits<double>::quiet_NaN(), -1, false, false},
      {"automatic opening off", false, 500, -1, false, false},
      {"exactly 180 s after a close", true, 130, 180, false, false},
      {"just over 180 s after a close", true, 130, 180.01, false, true},
      {"the app itself is active", true, 130, -1, true, false},
  };
  for (const Case& c : cases) {
    auto m = makeMini();
    m->setAutoOpen(c.autoOpen);
    if (c.sinceClose >= 0) {
      m->show(0.2);
      m->close();
      settle(*m);
      clock_.advance(c.sinceClose);
    }
    appActive_ = c.active;
    const double lastClosed = m->lastClosed();
    m->check(c.wpm);
    EXPECT_EQ(m->panelVisible(), c.opens) << c.name;
    if (c.opens) {
      EXPECT_EQ(m->grace(), 0.7) << c.name;
    }
    EXPECT_EQ(m->lastClosed(), lastClosed) << c.name;
    clock_.advance(1000);
  }
}

TEST_F(MiniTestTest, CheckLeavesAVisiblePanelAlone) {
  auto m = makeMini();
  m->show(0.15);
  typeText(m->test(), "x");
  clock_.advance(5);
  m->check(200);
  EXPECT_EQ(m->grace(), 0.15);
  EXPECT_EQ(m->shownAt(), clock_.now() - 5);
  EXPECT_EQ(m->test().typed().front(), "x") << "no fresh test";
}

TEST_F(MiniTestTest, ShowStartsAFreshTestAndSlidesDownFromTenPointsAbove) {
  auto m = makeMini();
  m->setStatusItem([] { return QRect(300, 0, 20, 20); });
  const QPoint rest = *m->position();
  EXPECT_EQ(m->panel(), nullptr) << "made on the first show";

  for (int show = 0; show < 2; ++show) {
    typeText(m->test(), "xy");
    m->show(0.2);
    MiniPanel* panel = m->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(m->test().typed(), QStringList{QString()}) << "show " << show;
    EXPECT_EQ(m->grace(), 0.2);
    EXPECT_EQ(m->shownAt(), clock_.now());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), rest - QPoint(0, 10));
    EXPECT_EQ(panel->windowOpacity(), 0.0);
    EXPECT_EQ(panel->size(), QSize(460, 96));
    EXPECT_EQ(m->showAnimation().totalDuration(), 220);
    settle(*m);
    EXPECT_EQ(panel->pos(), rest);
    EXPECT_EQ(panel->windowOpacity(), 1.0);
    clock_.advance(3);
  }
}

TEST_F(MiniTestTest, ShowEasesOutOnTheBezierCurve) {
  auto m = makeMini();
  m->show(0.2);
  const auto& group = static_cast<const QAnimationGroup&>(m->showAnimation());
  for (int i = 0; i < group.animationCount(); ++i) {
    auto* a = static_cast<QPropertyAnimation*>(group.animationAt(i));
    // The cubic Bézier (0, 0), (0.58, 1) at a quarter and half of the time.
    EXPECT_NEAR(a->easingCurve().valueForProgress(0.25), 0.3781, 0.002) << i;
    EXPECT_NEAR(a->easingCurve().valueForProgress(0.5), 0.6846, 0.002) << i;
  }
}

TEST_F(MiniTestTest, CloseFadesOutThenHidesAndRestarts) {
  auto m = makeMini();
  m->close();
  EXPECT_EQ(m->lastClosed(), MiniTest::kDistantPast) << "no panel: nothing";

  m->show(0.2);
  settle(*m);
  m->close();
  settle(*m);
  const double closed = m->lastClosed();
  EXPECT_EQ(closed, clock_.now());
  clock_.advance(10);
  m->close();
  EXPECT_EQ(m->lastClosed(), closed) << "a hidden panel: nothing";

  // The fade keeps the panel visible; a second close moves the cool-down on;
  // the end of the fade hides the panel and restarts the test.
  m->show(0.2);
  settle(*m);
  typeText(m->test(), "ab");
  m->close();
  EXPECT_TRUE(m->panelVisible()) << "visible while fading";
  EXPECT_EQ(m->closeAnimation().totalDuration(), 150);
  clock_.advance(0.05);
  m->close();
  EXPECT_EQ(m->lastClosed(), clock_.now());
  EXPECT_EQ(m->test().typed().front(), "ab");
  settle(*m);
  EXPECT_FALSE(m->panelVisible());
  EXPECT_EQ(m->test().typed(), QStringList{QString()});
}

TEST_F(MiniTestTest, ShowDuringTheCloseFadeKeepsThePanel) {
  auto m = makeMini();
  m->show(0.2);
  settle(*m);
  m->close();
  m->show(0.2);
  settle(*m);
  EXPECT_TRUE(m->panelVisible());
  EXPECT_EQ(m->panel()->windowOpacity(), 1.0);
}

TEST_F(MiniTestTest, HotKeyTogglesThePanel) {
  auto m = makeMini();
  m->hotKeyPressed();
  EXPECT_TRUE(m->panelVisible());
  EXPECT_EQ(m->grace(), 0.15);
  settle(*m);
  m->hotKeyPressed();
  settle(*m);
  EXPECT_FALSE(m->panelVisible());
  EXPECT_EQ(m->lastClosed(), clock_.now());
  // Opening by hand ignores the cool-down.
  m->hotKeyPressed();
  EXPECT_TRUE(m->panelVisible());
}

TEST_F(MiniTestTest, HidingAtTheEndOfTheFadeIsNotAnotherClose) {
  auto m = makeMini();
  m->show(0.2);
  settle(*m);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m->panel()));
  m->close();
  const double closed = clock_.now();
  clock_.advance(1);
  settle(*m);
  EXPECT_FALSE(m->panelVisible());
  EXPECT_EQ(m->lastClosed(), closed) << "the hidden panel's lost focus closes nothing";
}

TEST_F(MiniTestTest, LosingTheKeyboardFocusCloses) {
  auto m = makeMini();
  m->show(0.2);
  settle(*m);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m->panel()));
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QTRY_VERIFY_WITH_TIMEOUT(!m->panelVisible(), 3000);
  EXPECT_EQ(m->lastClosed(), clock_.now());
}

TEST_F(MiniTestTest, GraceSwallowsEarlyKeysEscapeIncluded) {
  auto m = makeMini();
  m->show(0.7);
  settle(*m);
  TypingTest& t = m->test();
  clock_.advance(0.5);
  EXPECT_EQ(m->filterKey(letter(t.words()[0].left(1))), KeyResult::handled);
  EXPECT_EQ(m->filterKey(key(KeyPress::Key::escape, "\x1b")), KeyResult::handled);
  EXPECT_EQ(t.typed().front(), "");
  EXPECT_FALSE(t.start().has_value());
  EXPECT_EQ(m->lastClosed(), MiniTest::kDistantPast) << "Escape swallowed";

  clock_.advance(0.2);  // exactly the grace: the key reaches the test
  EXPECT_EQ(m->filterKey(letter(t.words()[0].left(1))), KeyResult::handled);
  EXPECT_EQ(t.typed().front(), t.words()[0].left(1));
  EXPECT_EQ(t.start(), clock_.now()) << "the first accepted key starts the clock";
  EXPECT_EQ(m->filterKey(letter("ab")), KeyResult::ignored) << "the handler's own rules";
  EXPECT_EQ(m->filterKey(key(KeyPress::Key::escape, "\x1b")), KeyResult::handled);
  EXPECT_EQ(m->lastClosed(), clock_.now());
}

TEST_F(MiniTestTest, AFinishedTestClosesFourSecondsLater) {
  auto m = makeMini();
  m->show(0.2);
  settle(*m);
  runWholeTest(m->test(), 5);
  ASSERT_TRUE(m->test().finished());
  EXPECT_TRUE(m->autoClosePending());
  // A second of slack below the 4 s, so that a busy machine's late wake-up
  // does not reach the close.
  QTest::qWait(3000);
  EXPECT_TRUE(m->panelVisible()) << "not before 4 s";
  EXPECT_TRUE(m->autoClosePending());
  QTRY_VERIFY_WITH_TIMEOUT(!m->panelVisible(), 5000);
  EXPECT_EQ(m->test().typed(), QStringList{QString()}) << "restarted";
}

TEST_F(MiniTestTest, ARestartCancelsTheAutomaticClose) {
  auto m = makeMini();
  m->show(0.2);
  settle(*m);
  runWholeTest(m->test(), 5);
  clock_.advance(1);
  EXPECT_EQ(m->filterKey(key(KeyPress::Key::tab, "\t")), KeyResult::handled);
  EXPECT_FALSE(m->test().finished());
  QTest::qWait(4300);
  EXPECT_TRUE(m->panelVisible());
}

TEST_F(MiniTestTest, AFinishedMiniTestReachesTheSharedResults) {
  auto m = makeMini();
  m->show(0.2);
  runWholeTest(m->test(), 5);
  ASSERT_EQ(shared_->results().size(), 1u);
  EXPECT_EQ(shared_->results()[0].id, m->test().last()->id);
  EXPECT_EQ(shared_->results()[0].duration, 15);
  EXPECT_EQ(shared_->best()->id, m->test().last()->id);
}

}  // namespace
