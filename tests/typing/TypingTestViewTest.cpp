// The test window's content: header, picker, badge, middle area, footer,
// focus and key routing, as a widget on the offscreen platform.
#include "ViewFixture.h"

#include "typing/ResultsView.h"
#include "typing/TypingTestView.h"
#include "typing/WordsView.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

// Drives TypingTestView through its public probes with synthetic key and mouse events, checking
// that the view and the TypingTest it wraps change together. The probes cover the picker value,
// badge texts, countdown, accuracy, hint keys and the current words or results view. open() shows
// the view as the active window and waits until it holds the keyboard focus, so the key presses
// that follow reach it. store() builds a default store on first use unless the test made its own.
// The length choice is read from and written to the testDuration default, and stored results feed
// the best-speed badge.
class TypingTestViewTest : public ViewFixture {
 protected:
  // The view shown in its own window, holding the focus.
  std::unique_ptr<TypingTestView> open(TypingTest& t) {
    auto v = std::make_unique<TypingTestView>(t, store());
    v->show();
    QApplication::setActiveWindow(v.get());
    // A failed wait is reported but the view is still returned, so the test runs on and its own
    // checks show what went wrong.
    EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->viewFocused(); }));
    return v;
  }
  Store& store() {
    if (!store_) makeStore();
    return *store_;
  }
  static void typeKey(QWidget* w, QChar c) {
    // The character is carried in the event text, with Key_A as the key code for every character
    // typed.
    press(w, Qt::Key_A, QString(c));
  }
  static QAbstractButton* segment(TypingTestView& v, const QString& text) {
    // Segments are matched by their label; a label with no segment gives nullptr, which callers
    // click without a check.
    for (QAbstractButton* b : v.findChildren<QAbstractButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
};

TEST_F(TypingTestViewTest, ContentSizeIs820By430) {
  auto t = makeTest();
  auto v = open(*t);
  EXPECT_EQ(v->size(), QSize(820, 430));
}

TEST_F(TypingTestViewTest, StoredLengthSelectsItsSegmentAndBadge) {
  // The best of the two 60-second results is 71.9, shown cut to 71; the 30-second length has only
  // 80.
  storeResults({result(60, 71.9), result(30, 80), result(60, 64)});
  defaults_->setInteger("testDuration", 60);
  auto t = makeTest();
  auto v = open(*t);
  EXPECT_EQ(v->pickerValue(), 60);
  ASSERT_TRUE(v->badgeShown());
  EXPECT_EQ(v->badgeSpeedText(), "71");
  EXPECT_EQ(v->badgeCaptionText(), "best \u00B7 60s");

  // Another length restarts with new words and switches the badge; a length
  // without results has none.
  const QStringList before = t->words();
  segment(*v, "30s")->click();
  EXPECT_EQ(t->duration(), 30);
  EXPECT_NE(t->words(), before);
  EXPECT_EQ(v->badgeSpeedText(), "80");
  EXPECT_EQ(v->badgeCaptionText(), "best \u00B7 30s");
  segment(*v, "120s")->click();
  EXPECT_EQ(defaults_->integer("testDuration"), 120);
  // No result is stored for 120 s, so the badge is hidden.
  EXPECT_FALSE(v->badgeShown());
  EXPECT_TRUE(v->viewFocused());  // the picker never takes the focus
}

TEST_F(TypingTestViewTest, OnlyAListedLengthSelectsASegment) {
  // An empty segment means that no segment is selected; 45 is not one of the listed lengths.
  struct Case {
    int64_t stored;
    std::optional<int64_t> segment;
  } cases[] = {
      {120, 120},
      {45, std::nullopt},
      {(int64_t{1} << 32) + 30, std::nullopt},  // not 30 cut to 32 bits
  };
  for (const Case& c : cases) {
    defaults_->setInteger("testDuration", c.stored);
    auto t = makeTest();
    auto v = open(*t);
    EXPECT_EQ(v->pickerValue(), c.segment) << c.stored;
  }
}

TEST_F(TypingTestViewTest, FirstKeySwitchesToTheCountdown) {
  auto t = makeTest("testDuration", 30);
  auto v = open(*t);
  EXPECT_FALSE(v->runningHeaderShown());
  press(v.get(), Qt::Key_Space, " ");  // a blank on an empty word starts nothing
  EXPECT_FALSE(v->runningHeaderShown());
  QWidget* picker = v->findChild<QWidget*>("picker");
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isVisible());
  typeKey(v.get(), t->words()[0][0]);
  EXPECT_TRUE(v->runningHeaderShown());
  // The countdown starts at the full length and drops by one for each second the clock runs.
  EXPECT_EQ(v->countdownText(), "30");
  // The picker may hide after the key event returns, so this polls instead of checking once.
  QTRY_VERIFY(!picker->isVisible());
  run(*t, 1.0);
  EXPECT_EQ(v->countdownText(), "29");
}

TEST_F(TypingTestViewTest, LiveAccuracyIsCutTowardZero) {
  auto t = makeTest();
  auto v = open(*t);
  const QString w = t->words()[0];
  typeKey(v.get(), w[0]);
  EXPECT_EQ(v->accuracyText(), "100%");
  // A character found in no word is a wrong key: 1 correct of 2 keys gives 50%.
  typeKey(v.get(), QChar('#'));
  EXPECT_EQ(v->accuracyText(), "50%");
  // The backspace removes the wrong letter, but the count of keys keeps it, so the next correct
  // key makes 2 of 3.
  press(v.get(), Qt::Key_Backspace, "\x7f");
  typeKey(v.get(), w[1]);
  EXPECT_EQ(v->accuracyText(), "66%");  // 2 of 3, not 67
}

TEST_F(TypingTestViewTest, FinishedTestShowsResultsIdleHeaderAndNextHint) {
  auto t = makeTest("testDuration", 15);
  auto v = open(*t);
  // While a test can be typed, the hints are tab, escape and option-backspace; once it finishes,
  // return is added second.
  EXPECT_EQ(v->hintKeys(), (QStringList{"tab", "esc", "\u2325\u232B"}));
  ASSERT_NE(v->wordsView(), nullptr);
  runWholeTest(*t, 5);
  EXPECT_FALSE(v->runningHeaderShown());
  EXPECT_NE(v->resultsView(), nullptr);
  EXPECT_EQ(v->wordsView(), nullptr);
  EXPECT_EQ(v->hintKeys(), (QStringList{"tab", "\u23CE", "esc", "\u2325\u232B"}));

  // Return starts the next test with a new words view.
  press(v.get(), Qt::Key_Return, "\r");
  EXPECT_FALSE(t->finished());
  EXPECT_NE(v->wordsView(), nullptr);
  EXPECT_EQ(v->resultsView(), nullptr);
  EXPECT_EQ(v->hintKeys(), (QStringList{"tab", "esc", "\u2325\u232B"}));
}

TEST_F(TypingTestViewTest, TabRestartsInsteadOfMovingTheFocus) {
  auto t = makeTest();
  auto v = open(*t);
  typeKey(v.get(), t->words()[0][0]);
  const QStringList before = t->words();
  // Tab stops the running test and deals new words while the view keeps the focus.
  press(v.get(), Qt::Key_Tab, "\t");
  EXPECT_FALSE(t->running());
  EXPECT_NE(t->words(), before);
  EXPECT_TRUE(v->viewFocused());
}

TEST_F(TypingTestViewTest, EscapeClosesAndReopeningStartsFresh) {
  auto t = makeTest();
  auto v = open(*t);
  typeKey(v.get(), t->words()[0][0]);
  const QStringList words = t->words();
  // Escape hides the view and stops the test; showing it again gives an idle header, one empty
  // typed word and new words.
  press(v.get(), Qt::Key_Escape, "\x1b");
  EXPECT_FALSE(v->isVisible());
  EXPECT_FALSE(t->running());
  v->show();
  EXPECT_FALSE(v->runningHeaderShown());
  EXPECT_EQ(t->typed(), QStringList{QString()});
  EXPECT_NE(t->words(), words);
}

TEST_F(TypingTestViewTest, CommandKeysPassOn) {
  auto t = makeTest();
  auto v = open(*t);
  // A key with the Meta modifier is left unaccepted so it passes on, and the test is not started
  // by it.
  QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::MetaModifier, "a");
  QApplication::sendEvent(v.get(), &e);
  EXPECT_FALSE(e.isAccepted());
  EXPECT_FALSE(t->start());
}

TEST_F(TypingTestViewTest, LosingTheFocusBlursAndAClickBringsItBack) {
  auto t = makeTest();
  auto v = open(*t);
  // Clearing the focus blurs the words view; a click on it takes the focus back and removes the
  // blur.
  v->clearFocus();
  EXPECT_FALSE(v->viewFocused());
  ASSERT_NE(v->wordsView(), nullptr);
  EXPECT_TRUE(v->wordsView()->blurred());
  QTest::mouseClick(v->wordsView(), Qt::LeftButton);
  EXPECT_TRUE(v->viewFocused());
  EXPECT_FALSE(v->wordsView()->blurred());
}

}  // namespace
