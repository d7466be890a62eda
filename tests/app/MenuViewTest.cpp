/*
 * Drives the tray menu view against a store and window set provided by StoreFixture. The best-test
 * speed reaches the view through a lambda that reads the best field, and the terminate callback
 * only counts its calls. The view is built lazily, so a test can set best or store state before
 * the menu exists. Rows are read straight from the QMenu's action list. A menu opening is faked by
 * emitting aboutToShow, while the shortcut tests pop up the real menu and send key events to its
 * window.
 */
#include "app/MenuView.h"

#include "StoreFixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <unicode/locid.h>

namespace {

class MenuViewTest : public StoreFixture {
 protected:
  // ICU's default locale is fixed to en_US before each test so the numbers inside row text format
  // the same way on every machine.
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
  }

  // The view is built on first call rather than in SetUp, so state a test sets beforehand is what
  // the view first sees. The lambda captures this, so a later change to best is visible whenever
  // the view reads it.
  MenuView& view() {
    if (!view_) {
      view_ = std::make_unique<MenuView>(store(), scenes, [this] { return best; });
      view_->setTerminate([this] { ++terminations; });
    }
    return *view_;
  }

  QList<QAction*> rows() { return view().menu()->actions(); }
  // The match is on the whole text, so a row whose text gains a shortcut suffix, as Mini Test
  // does, is no longer found by its bare name.
  QAction* row(const QString& text) {
    for (QAction* a : rows())
      if (a->text() == text) return a;
    return nullptr;
  }
  // Emitting the signal runs the view's on-open work without putting a menu on screen.
  void show() { emit view().menu()->aboutToShow(); }

  std::optional<double> best;
  int terminations = 0;

 private:
  std::unique_ptr<MenuView> view_;
};

TEST_F(MenuViewTest, RowsInOrderWithTheirShortcuts) {
  // 87.9 appears as 87 in the expected row, so the speed is cut down rather than rounded. The
  // first two rows are display-only and therefore disabled.
  best = 87.9;
  show();
  const struct {
    const char* text;  // nullptr: divider
    QKeySequence shortcut;
    bool enabled;
  } expected[] = {
      {"0 words today · 0 wpm avg", {}, false},
      {"Best test · 87 wpm", {}, false},
      {nullptr, {}, true},
      {"Open Velquist", {}, true},
      {"Speed Test…", QKeySequence("Ctrl+T"), true},
      {"Mini Test", {}, true},
      {nullptr, {}, true},
      {"Tracking", {}, true},
      {"Settings…", QKeySequence("Ctrl+,"), true},
      {nullptr, {}, true},
      {"Quit", QKeySequence("Ctrl+Q"), true},
  };
  const QList<QAction*> actions = rows();
  // The count is checked first so the index loop below never reads past the action list.
  ASSERT_EQ(actions.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    QAction* a = actions[i];
    EXPECT_TRUE(a->isVisible()) << i;
    if (!expected[i].text) {
      EXPECT_TRUE(a->isSeparator()) << i;
      continue;
    }
    EXPECT_EQ(a->text(), QString::fromUtf8(expected[i].text)) << i;
    EXPECT_EQ(a->shortcut(), expected[i].shortcut) << i;
    EXPECT_EQ(a->isEnabled(), expected[i].enabled) << i;
  }
  EXPECT_TRUE(row("Tracking")->isCheckable());
  EXPECT_TRUE(row("Tracking")->isChecked());
}

// The best row hides while best is empty. A value set between showings is picked up only at the
// next aboutToShow, since the view reads it when the menu opens.
TEST_F(MenuViewTest, BestRowOnlyWhileAResultExistsAndReadAtEachShowing) {
  show();
  EXPECT_FALSE(rows()[1]->isVisible());  // the divider follows row 1
  best = 64.2;
  EXPECT_FALSE(rows()[1]->isVisible());  // not observed between showings
  show();
  EXPECT_TRUE(rows()[1]->isVisible());
  EXPECT_EQ(rows()[1]->text(), QString::fromUtf8("Best test · 64 wpm"));
}

TEST_F(MenuViewTest, SummaryFollowsTheTrayWordCountNotAFreshCount) {
  type("hello world again ");
  show();
  EXPECT_EQ(rows()[0]->text(), QString::fromUtf8("0 words today · 0 wpm avg"));
  store().updateMenu();  // the refresh of the tray word count
  // 18 characters in 3.4 s of activity: (18 / 5) / (3.4 / 60) = 63.5 wpm,
  // but only active time above 5 s gives an average.
  EXPECT_EQ(rows()[0]->text(), QString::fromUtf8("3 words today · 0 wpm avg"));
  type("more words typed now ");
  store().updateMenu();
  // 39 characters in 7.6 s: (39 / 5) / (7.6 / 60) = 61.6 -> 61.
  EXPECT_EQ(rows()[0]->text(), QString::fromUtf8("7 words today · 61 wpm avg"));
}

// Triggering the checkable row flips its check mark, and the view stores the opposite of the new
// state as paused, both in the store and in the defaults file. A change to paused made elsewhere
// moves the check mark back.
TEST_F(MenuViewTest, TrackingToggleWritesTheOppositeOfPaused) {
  QAction* tracking = row("Tracking");
  tracking->trigger();  // off
  EXPECT_TRUE(store().paused());
  EXPECT_EQ(defaults.boolean("paused"), true);
  EXPECT_FALSE(tracking->isChecked());

  store().setPaused(false);  // from the Settings page
  EXPECT_TRUE(tracking->isChecked());
  tracking->trigger();
  tracking->trigger();  // off and on again
  EXPECT_FALSE(store().paused());
  EXPECT_EQ(defaults.boolean("paused"), false);
}

TEST_F(MenuViewTest, OpenRowsSetThePageAndBringTheirWindowForward) {
  const struct {
    const char* row;
    Page pageBefore;
    Page pageAfter;
    const char* window;
  } cases[] = {
      {"Open Velquist", Page::analytics, Page::overview, "main"},
      {"Settings…", Page::speed, Page::settings, "main"},
      {"Speed Test…", Page::analytics, Page::analytics, "test"},
  };
  // Each case starts with every window hidden and the policy reset to accessory. That way the
  // shown window and the switch to regular can only come from the row just triggered.
  for (const auto& c : cases) {
    for (QWidget* w : scenes.windows()) w->hide();
    activation.setPolicy(platform::Activation::Policy::accessory);
    store().setPage(c.pageBefore);
    row(QString::fromUtf8(c.row))->trigger();
    EXPECT_EQ(store().page(), c.pageAfter) << c.row;
    ASSERT_NE(scenes.window(c.window), nullptr) << c.row;
    EXPECT_TRUE(scenes.window(c.window)->isVisible()) << c.row;
    EXPECT_EQ(activation.policy(), platform::Activation::Policy::regular) << c.row;
  }
  // Two of the rows open the same main window, so three triggers leave exactly two windows built.
  EXPECT_EQ(scenes.windows().size(), 2u);
}

// The shortcuts printed in the rows work while the menu is open, the way the
// user presses them: as key events delivered to the open pop-up's window.
TEST_F(MenuViewTest, ShortcutsShownInTheRowsFireWhileTheMenuIsOpen) {
  const struct {
    const char* name;
    Qt::Key key;
    Page page;  // after the key
    const char* window;  // shown after the key, or none
    int terminations;
  } cases[] = {
      {"Ctrl+T", Qt::Key_T, Page::analytics, "test", 0},
      {"Ctrl+,", Qt::Key_Comma, Page::settings, "main", 0},
      {"Ctrl+Q", Qt::Key_Q, Page::analytics, nullptr, 1},
  };
  for (const auto& c : cases) {
    for (QWidget* w : scenes.windows()) w->hide();
    store().setPage(Page::analytics);
    terminations = 0;
    QMenu* menu = view().menu();
    // popup only asks for the menu to appear, so the test waits until its window is exposed before
    // sending keys to it.
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << c.name;
    QTest::keyClick(menu->windowHandle(), c.key, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(store().page(), c.page) << c.name;
    if (c.window) {
      ASSERT_NE(scenes.window(c.window), nullptr) << c.name;
      EXPECT_TRUE(scenes.window(c.window)->isVisible()) << c.name;
    }
    EXPECT_EQ(terminations, c.terminations) << c.name;
    EXPECT_FALSE(menu->isVisible()) << c.name;
    menu->hide();
  }
}

// A key that is no row's shortcut keeps the menu open and does nothing.
TEST_F(MenuViewTest, OtherKeysLeaveTheOpenMenuAlone) {
  QMenu* menu = view().menu();
  menu->popup(QPoint(100, 100));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::keyClick(menu->windowHandle(), Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(terminations, 0);
  EXPECT_TRUE(scenes.windows().empty() || !scenes.window("main")->isVisible());
  menu->hide();
}

// The mini test callback runs on a later turn of the event loop rather than inside trigger, so the
// count moves only after processEvents. A non-empty shortcut display is appended after three
// spaces, and an empty one removes the suffix again.
TEST_F(MenuViewTest, MiniTestRunsOnALaterTurnAndShowsTheShortcut) {
  int shown = 0;
  view().setMiniTestAction([&] { ++shown; });
  row("Mini Test")->trigger();
  EXPECT_EQ(shown, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);

  view().setMiniShortcutDisplay(QString::fromUtf8("⌃⌥T"));
  EXPECT_EQ(rows()[5]->text(), QString::fromUtf8("Mini Test   ⌃⌥T"));
  view().setMiniShortcutDisplay({});
  EXPECT_EQ(rows()[5]->text(), "Mini Test");
}

// The first Quit finds a clean store, writes no stats file, and still terminates. Typing then
// marks the store dirty, so the second Quit saves the typed word, clears dirty, and brings the
// terminate count to 2.
TEST_F(MenuViewTest, QuitSavesOnlyADirtyStoreThenTerminates) {
  view();
  row("Quit")->trigger();
  EXPECT_EQ(terminations, 1);
  EXPECT_FALSE(QFile::exists(statsPath()));  // unchanged store: no write

  type("abc ");
  ASSERT_TRUE(store().dirty());
  row("Quit")->trigger();
  EXPECT_EQ(terminations, 2);
  EXPECT_FALSE(store().dirty());
  QFile f(statsPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("\"abc\""));
}

}  // namespace
