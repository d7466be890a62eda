// The Settings page as a widget: its sections, the disabling rules, values
// outside the pickers' entries, the confirmations of clearing and resetting,
// the keyboard layout shared with the keyboard card, and settings that are in
// force at once and after a restart.
#include "dashboard/SettingsPage.h"

#include "dashboard/FormSection.h"
#include "dashboard/KeyboardBlock.h"
#include "dashboard/SegmentedPicker.h"
#include "dashboard/SpeedPage.h"
#include "keyboard/Keyboard.h"
#include "typing/ShortcutRecorder.h"

#include "SpeedFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a settings page on the fixture's store, mini test, shared test, shortcut and defaults;
// `makeStore()` and `makeTyping()` must run first, since `page()` dereferences those pointers.
class SettingsPageTest : public SpeedFixture {
 protected:
  std::unique_ptr<SettingsPage> page() {
    auto p = std::make_unique<SettingsPage>(*store_, *mini_, *shared_, *hk_, defaults_);
    p->resize(800, 900);
    p->show();
    // Lets posted events run, so each test starts from a page that has finished setting itself up.
    settle();
    return p;
  }

  // The user picks entry `i`.
  static void choose(QComboBox* box, int i) {
    // `setCurrentIndex` emits `currentIndexChanged` but not `activated`, which Qt sends only for a
    // user's choice; emitting it by hand makes the pick look like the user's.
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  static QString shown(QComboBox* box) { return box->currentText(); }

  // The dialog's button with `text`.
  static QAbstractButton* button(QMessageBox* box, const QString& text) {
    // Returns the first button whose text matches, or null when there is none, which the callers
    // assert against.
    for (QAbstractButton* b : box->buttons())
      if (b->text() == text) return b;
    return nullptr;
  }
};

class GrantingLogin final : public platform::LoginItem {
 public:
  void enable() override { on = grant; }
  void disable() override { on = false; }
  bool enabled() const override { return on; }
  bool grant = true;
  bool on = false;
};

}  // namespace

TEST_F(SettingsPageTest, FourSectionsWithTheirRowsAndFooter) {
  makeStore();
  makeTyping();
  auto p = page();
  struct Expected {
    const char* heading;
    QStringList rows;
    const char* footer;
  } expected[] = {
      {"Mini Test",
       {"Open automatically when typing fast", "Open when speed is over", "Keyboard shortcut",
        "Length", "Preview"},
       "A small test that drops down under the menu bar. Esc closes it, Tab restarts."},
      {"Menu Bar", {"Show", "Update word count"}, ""},
      {"General", {"Track typing", "Launch at login", "Keyboard layout", "Input Monitoring"}, ""},
      {"Data", {"Speed test history", "Typing statistics"}, ""},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p->section(i)->heading(), expected[i].heading);
    EXPECT_EQ(p->section(i)->rowLabels(), expected[i].rows);
    EXPECT_EQ(p->section(i)->footer(), expected[i].footer);
  }
  // Defaults of a first launch.
  EXPECT_TRUE(p->autoOpenToggle()->isChecked());
  EXPECT_EQ(shown(p->thresholdPicker()), "100 wpm");
  EXPECT_EQ(shown(p->lengthPicker()), "15 seconds");
  EXPECT_EQ(shown(p->showPicker()), "Words today");
  EXPECT_EQ(shown(p->refreshPicker()), "Every minute");
  EXPECT_TRUE(p->trackToggle()->isChecked());
  EXPECT_FALSE(p->loginToggle()->isChecked());
  EXPECT_EQ(shown(p->layoutPicker()), "MacBook");
  EXPECT_EQ(p->recorder()->chipText(), QStringLiteral("\u2303\u2325T"));
  EXPECT_EQ(p->resetButton()->text(), QStringLiteral("Reset\u2026"));
  EXPECT_EQ(p->lengthPicker()->count(), 3) << "the mini test offers no 120 s";
}

TEST_F(SettingsPageTest, EveryPickerOffersItsEntriesInOrder) {
  makeStore();
  makeTyping();
  auto p = page();
  struct Expected {
    QComboBox* box;
    QStringList entries;
  } expected[] = {
      {p->thresholdPicker(), {"60 wpm", "80 wpm", "100 wpm", "120 wpm", "140 wpm"}},
      {p->lengthPicker(), {"15 seconds", "30 seconds", "60 seconds"}},
      {p->showPicker(), {"Words today", "Current WPM"}},
      {p->refreshPicker(), {"Live", "Every minute", "Every 10 minutes", "Every hour"}},
      {p->layoutPicker(), {"MacBook", "Full-size"}},
  };
  for (const Expected& e : expected) {
    QStringList entries;
    for (int i = 0; i < e.box->count(); ++i) entries << e.box->itemText(i);
    EXPECT_EQ(entries, e.entries);
  }

  // Each entry assigns its own value.
  const int64_t thresholds[] = {60, 80, 100, 120, 140};
  // Entry `i` must set `thresholds[i]`, so entries that were out of order or repeated would fail
  // here.
  for (int i = 0; i < 5; ++i) {
    choose(p->thresholdPicker(), i);
    EXPECT_EQ(mini_->threshold(), thresholds[i]);
  }
  // Refresh periods are in seconds, and 0 is the "Live" entry; each choice must reach both the
  // store and the stored defaults.
  const int64_t periods[] = {0, 60, 600, 3600};
  for (int i = 0; i < 4; ++i) {
    choose(p->refreshPicker(), i);
    EXPECT_EQ(store_->refresh(), periods[i]);
    EXPECT_EQ(defaults_.integer("refresh"), periods[i]);
  }
}

TEST_F(SettingsPageTest, StoredOffSettingsDisableTheirPickersFromTheStart) {
  defaults_.setBool("autoTestOn", false);
  defaults_.setBool("menuShowsWPM", true);
  defaults_.setBool("paused", true);
  makeStore();
  makeTyping();
  auto p = page();
  EXPECT_FALSE(p->autoOpenToggle()->isChecked());
  EXPECT_FALSE(p->thresholdPicker()->isEnabled());
  EXPECT_EQ(shown(p->showPicker()), "Current WPM");
  EXPECT_FALSE(p->refreshPicker()->isEnabled());
  EXPECT_FALSE(p->trackToggle()->isChecked());

  // The menu's Tracking item switches the same setting.
  store_->setPaused(false);
  EXPECT_TRUE(p->trackToggle()->isChecked());
}

TEST_F(SettingsPageTest, DisabledPickersKeepTheirValues) {
  makeStore();
  makeTyping();
  auto p = page();
  choose(p->thresholdPicker(), 3);
  EXPECT_EQ(mini_->threshold(), 120);

  // The whole picker is disabled: its label dims with it.
  const auto dimmed = [](QLabel* label) {
    // A label counts as dimmed only if it is disabled and its palette's disabled text color
    // actually differs from the active one, so that it looks different on screen.
    return !label->isEnabled() && label->palette().color(QPalette::Disabled, QPalette::WindowText) !=
                                      label->palette().color(QPalette::Active, QPalette::WindowText);
  };
  p->autoOpenToggle()->click();
  EXPECT_FALSE(mini_->autoOpen());
  EXPECT_FALSE(p->thresholdPicker()->isEnabled());
  EXPECT_TRUE(dimmed(p->section(0)->rowLabel(1)));
  // Only the threshold row dims; the auto-open row's own label stays enabled.
  EXPECT_TRUE(p->section(0)->rowLabel(0)->isEnabled());
  EXPECT_EQ(shown(p->thresholdPicker()), "120 wpm");
  p->autoOpenToggle()->click();
  EXPECT_TRUE(p->thresholdPicker()->isEnabled());
  EXPECT_TRUE(p->section(0)->rowLabel(1)->isEnabled());
  EXPECT_EQ(shown(p->thresholdPicker()), "120 wpm");
  EXPECT_EQ(mini_->threshold(), 120);

  // The refresh period is chosen before switching to Current WPM, which disables the refresh
  // picker but must not change 600 s.
  choose(p->refreshPicker(), 2);
  choose(p->showPicker(), 1);
  EXPECT_TRUE(store_->menuShowsWPM());
  EXPECT_FALSE(p->refreshPicker()->isEnabled());
  EXPECT_TRUE(dimmed(p->section(1)->rowLabel(1)));
  EXPECT_EQ(shown(p->refreshPicker()), "Every 10 minutes");
  EXPECT_EQ(store_->refresh(), 600);
  choose(p->showPicker(), 0);
  EXPECT_TRUE(p->refreshPicker()->isEnabled());
  EXPECT_TRUE(p->section(1)->rowLabel(1)->isEnabled());
}

TEST_F(SettingsPageTest, StoredValuesOutsideTheEntriesShowNoEntryAndStay) {
  // Stored values that no entry offers: 90 wpm lies between 80 and 100, 30 s is no refresh entry,
  // and the mini test has no 120 s length.
  defaults_.setInteger("autoTestWPM", 90);
  defaults_.setInteger("refresh", 30);
  defaults_.setInteger("miniDuration", 120);
  makeStore();
  makeTyping();
  auto p = page();
  QComboBox* pickers[] = {p->thresholdPicker(), p->refreshPicker(), p->lengthPicker()};
  for (QComboBox* box : pickers) {
    // Index -1 leaves the picker blank instead of snapping to a nearby entry.
    EXPECT_EQ(box->currentIndex(), -1);
    // The entry counts stay 5, 4 and 3, the same lists as in the entries test.
    EXPECT_EQ(box->count(), box == p->refreshPicker() ? 4 : box == p->lengthPicker() ? 3 : 5)
        << "no entry added";
  }
  EXPECT_EQ(mini_->threshold(), 90);
  EXPECT_EQ(store_->refresh(), 30);
  EXPECT_EQ(mini_->test().duration(), 120);
  EXPECT_EQ(defaults_.integer("miniDuration"), 120);

  choose(p->lengthPicker(), 1);
  EXPECT_EQ(shown(p->lengthPicker()), "30 seconds");
  EXPECT_EQ(mini_->test().duration(), 30);
}

TEST_F(SettingsPageTest, ChangingTheLengthRestartsTheMiniTest) {
  makeStore();
  makeTyping();
  auto p = page();
  TypingTest& t = mini_->test();
  // Typing the first letter of the first word starts the test.
  t.type(t.words().front().left(1));
  ASSERT_TRUE(t.running());
  choose(p->lengthPicker(), 2);
  EXPECT_EQ(t.duration(), 60);
  EXPECT_FALSE(t.running());
  // After the restart nothing typed remains: the list holds one empty word.
  EXPECT_EQ(t.typed(), QStringList{QString()});
  EXPECT_EQ(shared_->duration(), 30) << "the test window's length is its own";
}

TEST_F(SettingsPageTest, EverySettingIsInForceAtOnceAndAfterARestart) {
  makeStore();
  makeTyping();
  auto p = page();
  // Every line below moves one setting away from its first-launch default: auto-open off, 60 wpm,
  // 60 seconds, Current WPM, Live, tracking off, Full-size.
  p->autoOpenToggle()->click();
  choose(p->thresholdPicker(), 0);
  choose(p->lengthPicker(), 2);
  choose(p->showPicker(), 1);
  choose(p->refreshPicker(), 0);
  p->trackToggle()->click();
  choose(p->layoutPicker(), 1);

  EXPECT_TRUE(store_->paused()) << "counting paused at once";
  // A key press while paused must not be counted.
  store_->keyDown(0, "a", 0);
  EXPECT_EQ(store_->today().total, 0);

  // A second reader on the same file proves that each setting was written to disk, not only held
  // in memory.
  platform::Defaults reread(defaults_.filePath());
  EXPECT_EQ(reread.boolean("autoTestOn"), false);
  EXPECT_EQ(reread.integer("autoTestWPM"), 60);
  EXPECT_EQ(reread.integer("miniDuration"), 60);
  EXPECT_EQ(reread.boolean("menuShowsWPM"), true);
  EXPECT_EQ(reread.integer("refresh"), 0);
  EXPECT_EQ(reread.boolean("paused"), true);
  EXPECT_EQ(reread.text("keyboardLayout"), "full");

  // A page over instances built anew on that file shows the same choices.
  p.reset();
  hk_.reset();
  mini_.reset();
  shared_.reset();
  makeStore();
  makeTyping();
  p = page();
  EXPECT_FALSE(p->autoOpenToggle()->isChecked());
  EXPECT_EQ(shown(p->thresholdPicker()), "60 wpm");
  EXPECT_EQ(shown(p->lengthPicker()), "60 seconds");
  EXPECT_EQ(shown(p->showPicker()), "Current WPM");
  EXPECT_EQ(shown(p->refreshPicker()), "Live");
  EXPECT_FALSE(p->trackToggle()->isChecked());
  EXPECT_EQ(shown(p->layoutPicker()), "Full-size");

  p->trackToggle()->click();
  EXPECT_FALSE(store_->paused());
}

TEST_F(SettingsPageTest, LaunchAtLoginShowsWhatTheServiceReports) {
  // The store is built by hand so that it uses `GrantingLogin` in place of the fixture's login
  // service; the data folder has to exist before the store is given its stats path.
  QDir().mkpath(dir_.filePath("data"));
  GrantingLogin login;
  store_ = std::make_unique<Store>(Store::Services{&defaults_, &login, &tap_, &live_, &clock_,
                                                   dir_.filePath("data/stats.json")});
  makeTyping();
  auto p = page();
  p->loginToggle()->click();
  EXPECT_TRUE(login.on);
  EXPECT_TRUE(p->loginToggle()->isChecked());
  p->loginToggle()->click();
  EXPECT_FALSE(p->loginToggle()->isChecked());

  // A registration waiting for approval reads as off.
  login.grant = false;
  p->loginToggle()->click();
  EXPECT_FALSE(store_->login());
  EXPECT_FALSE(p->loginToggle()->isChecked());
}

TEST_F(SettingsPageTest, TheLayoutIsSharedLiveWithTheKeyboardCard) {
  // A layout name the pickers do not know.
  defaults_.setText("keyboardLayout", "ergonomic");
  makeStore();
  makeTyping();
  auto p = page();
  KeyboardBlock card(defaults_, live_);
  EXPECT_EQ(shown(p->layoutPicker()), "MacBook") << "an unknown name reads as macbook";

  choose(p->layoutPicker(), 1);
  EXPECT_EQ(card.layoutPicker()->currentIndex(), 1);
  EXPECT_EQ(card.keyboard()->keyboardLayout(), KeyboardLayout::full);

  // Clicks the middle of the card's first segment, as a user would, to check that the link also
  // works from the card back to the settings page.
  QTest::mouseClick(card.layoutPicker(), Qt::LeftButton, {},
                    card.layoutPicker()->segmentRect(0).center().toPoint());
  EXPECT_EQ(defaults_.text("keyboardLayout"), "macbook");
  EXPECT_EQ(shown(p->layoutPicker()), "MacBook");
}

TEST_F(SettingsPageTest, TheInputMonitoringRowFollowsThePermission) {
  tap_.grant = false;
  makeStore();
  makeTyping();
  // Gives the store its first attempt to start the tap, which fails while `grant` is false.
  settle();  // the store's first start of the tap
  ASSERT_FALSE(store_->trusted());
  auto p = page();
  EXPECT_TRUE(p->permissionButton()->isVisible());
  EXPECT_EQ(p->permissionButton()->text(), QStringLiteral("Open System Settings\u2026"));
  EXPECT_FALSE(p->allowedText()->isVisible());

  tap_.grant = true;
  // Starting the tap again with permission granted makes the store trusted, and the row must
  // switch from the button to the text without the page being rebuilt.
  store_->startTap();
  EXPECT_FALSE(p->permissionButton()->isVisible());
  EXPECT_TRUE(p->allowedText()->isVisible());
  EXPECT_EQ(p->allowedText()->text(), "Allowed");
}

TEST_F(SettingsPageTest, TheClearButtonCountsTheResultsOfBothInstances) {
  makeStore();
  makeTyping();
  auto p = page();
  EXPECT_EQ(p->clearButton()->text(), QStringLiteral("Clear 0 Results\u2026"));
  EXPECT_FALSE(p->clearButton()->isEnabled());

  finishTest(mini_->test());
  EXPECT_EQ(p->clearButton()->text(), QStringLiteral("Clear 1 Results\u2026"));
  EXPECT_TRUE(p->clearButton()->isEnabled());
  finishTest(*shared_);
  EXPECT_EQ(p->clearButton()->text(), QStringLiteral("Clear 2 Results\u2026"));
}

TEST_F(SettingsPageTest, ClearingAfterTheConfirmationEmptiesBothInstances) {
  makeStore();
  // The results are stored before `makeTyping()`, so both test instances load them when they are
  // built.
  storeResults({result(70, 15), result(75, 30)});
  makeTyping();
  finishTest(*shared_);
  // Kept so that the result screen shown after clearing can be compared with the one from before.
  const std::optional<TestResult> last = shared_->last();
  ASSERT_TRUE(last);
  auto p = page();
  SpeedPage speed(*shared_, *hk_, clock_, {});
  EXPECT_EQ(speed.bestCell(2, 1), "75");

  QTest::mouseClick(p->clearButton(), Qt::LeftButton);
  QMessageBox* box = p->confirmation();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), "Clear all speed test results?");
  EXPECT_EQ(box->informativeText(), "Your personal bests will be deleted.");
  QAbstractButton* clear = button(box, "Clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(box->buttonRole(clear), QMessageBox::DestructiveRole);
  clear->click();
  settle();

  EXPECT_EQ(p->confirmation(), nullptr);
  EXPECT_TRUE(shared_->results().empty());
  EXPECT_TRUE(mini_->test().results().empty());
  // Checked twice: in the defaults in memory, and in a fresh read of the file.
  EXPECT_FALSE(defaults_.contains("testResults"));
  EXPECT_FALSE(platform::Defaults(defaults_.filePath()).contains("testResults"));
  EXPECT_EQ(shared_->last(), last) << "a showing result screen keeps its numbers";
  EXPECT_EQ(shared_->best(), std::nullopt);
  // With no best left, the cell shows an en dash instead of a number.
  EXPECT_EQ(speed.bestCell(2, 1), "\u2013");
  EXPECT_EQ(p->clearButton()->text(), QStringLiteral("Clear 0 Results\u2026"));
  EXPECT_FALSE(p->clearButton()->isEnabled());

  // The next finished test stores a list of one, with no previous best.
  finishTest(*shared_);
  EXPECT_EQ(shared_->results().size(), 1u);
  EXPECT_EQ(shared_->prevBest(), std::nullopt);
}

TEST_F(SettingsPageTest, ResettingAfterTheConfirmationDeletesTheStatistics) {
  makeStore({{kToday, words(120, 900)}});
  makeTyping();
  auto p = page();
  QTest::mouseClick(p->resetButton(), Qt::LeftButton);
  QMessageBox* box = p->confirmation();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Reset all typing statistics?");
  EXPECT_EQ(box->informativeText(), "This can't be undone.");
  QAbstractButton* reset = button(box, "Reset");
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(box->buttonRole(reset), QMessageBox::DestructiveRole);
  reset->click();
  settle();
  EXPECT_TRUE(store_->days().empty());
  EXPECT_EQ(store_->menuWords(), 0);
  // Reading the file anew shows that the reset saved an empty file in the current format, not just
  // an emptied store in memory.
  const StatsFile::LoadResult file = StatsFile(dir_.filePath("data/stats.json")).load(clock_.now());
  EXPECT_EQ(file.status, StatsFile::Loaded::current);
  EXPECT_TRUE(file.days.empty());
}

TEST_F(SettingsPageTest, CancellingEitherDialogChangesNothing) {
  // The first round cancels with the Cancel button and the second with Escape; each round builds
  // every instance anew.
  for (bool escape : {false, true}) {
    makeStore({{kToday, words(120, 900)}});
    storeResults({result(70, 15)});
    makeTyping();
    auto p = page();
    // Both dialogs are opened and cancelled in each round, and then the store, the results and the
    // stored key are checked together.
    for (QPushButton* opener : {p->clearButton(), p->resetButton()}) {
      QTest::mouseClick(opener, Qt::LeftButton);
      QMessageBox* box = p->confirmation();
      ASSERT_NE(box, nullptr);
      if (escape)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(QMessageBox::Cancel)->click();
      settle();
      EXPECT_EQ(p->confirmation(), nullptr);
    }
    EXPECT_EQ(store_->days().size(), 1u) << escape;
    EXPECT_EQ(shared_->results().size(), 1u) << escape;
    EXPECT_TRUE(defaults_.contains("testResults")) << escape;
    // Torn down in the same order as in the restart test, so that the next round's `makeTyping()`
    // can build the instances anew.
    p.reset();
    hk_.reset();
    mini_.reset();
    shared_.reset();
  }
}

TEST_F(SettingsPageTest, PreviewOpensTheMiniTestPanel) {
  makeStore();
  makeTyping();
  auto p = page();
  QTest::mouseClick(p->previewButton(), Qt::LeftButton);
  EXPECT_TRUE(mini_->panelVisible());
  // A preview opens the panel at once, and the panel records 0.2 as its grace and the fixture
  // clock's current time as the moment it was shown.
  EXPECT_EQ(mini_->grace(), 0.2);
  EXPECT_EQ(mini_->shownAt(), clock_.now());
}
