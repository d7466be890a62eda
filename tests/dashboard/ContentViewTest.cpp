// The dashboard shell: sidebar, status footer, period picker, page frames.
#include "dashboard/ContentView.h"

#include "dashboard/AnalyticsPage.h"
#include "dashboard/CalendarView.h"
#include "dashboard/Cards.h"
#include "dashboard/Overview.h"
#include "dashboard/SegmentedPicker.h"
#include "dashboard/Shell.h"
#include "dashboard/TextLine.h"
#include "platform/FrameClock.h"
#include "platform/InputMonitoring.h"

#include "DashboardFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ContentViewTest : public DashboardFixture {
 protected:
  std::unique_ptr<ContentView> shell(int width = 1200, int height = 800) {
    auto v = std::make_unique<ContentView>(*store_, defaults_, live_);
    v->resize(width, height);
    v->show();
    settle();
    return v;
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  static void click(SegmentedPicker* picker, int segment) {
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      picker->segmentRect(segment).center().toPoint());
  }
  // The page's frame, less its padding, in the detail column's coordinates.
  static QRect pageRect(ContentView& v) {
    QWidget* page = v.currentPage();
    return QRect(page->mapTo(v.pageFrame(), QPoint(0, 0)), page->size());
  }
};

}  // namespace

TEST_F(ContentViewTest, TheSidebarChoosesThePageAndIgnoresAnEmptySelection) {
  makeStore();
  auto v = shell();
  QListWidget* list = v->sidebar();
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->item(2)->text(), "Speed Test");
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(v->windowTitle(), "Overview");

  list->setCurrentRow(2);
  EXPECT_EQ(store_->page(), Page::speed);
  EXPECT_EQ(v->windowTitle(), "Speed Test");
  EXPECT_EQ(v->titleLabel()->text(), "Speed Test");

  // A click on the empty space below the rows.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    QPoint(20, list->viewport()->height() - 5));
  list->clearSelection();
  EXPECT_EQ(store_->page(), Page::speed);
  EXPECT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->currentRow(), 2);

  // The tray menu chooses a page through the store.
  store_->setPage(Page::settings);
  EXPECT_EQ(list->currentRow(), 3);
  EXPECT_EQ(v->titleLabel()->text(), "Settings");
  // Choosing the page shown again keeps the page as it is.
  QWidget* page = v->currentPage();
  store_->setPage(Page::settings);
  EXPECT_EQ(v->currentPage(), page);
}

TEST_F(ContentViewTest, AReplacedPageIsHiddenBeforeItIsDeleted) {
  makeStore();
  auto v = shell();
  // Without an event loop the deferred deletion never comes, as in a tool
  // that grabs the window at once: the old frame must not draw meanwhile.
  QPointer<QWidget> old = v->pageFrame();
  store_->setPage(Page::speed);
  settle();
  EXPECT_TRUE(old.isNull() || !old->isVisible());
  EXPECT_TRUE(v->pageFrame()->isVisible());
}

TEST_F(ContentViewTest, FooterShowsTheLiveSpeedAndPause) {
  makeStore();
  auto v = shell();
  EXPECT_EQ(v->speedText()->text(), "0");
  EXPECT_EQ(v->speedCaption()->text(), "wpm now");
  store_->setPaused(true);
  EXPECT_EQ(v->speedCaption()->text(), QString::fromUtf8("wpm now \u00B7 paused"));
  store_->setPaused(false);
  EXPECT_EQ(v->speedCaption()->text(), "wpm now");
  // Steady typing raises the live speed, shown cut to a whole number.
  for (int i = 0; i < 40; ++i) {
    clock_.advance(0.1);
    store_->keyDown(0, "a", 0);
  }
  ASSERT_GT(store_->liveWPM(), 0);
  QTest::qWait(3 * platform::FrameClock::kFrameMs);  // shown at the next frame
  EXPECT_EQ(v->speedText()->text(), QString::number(int64_t(store_->liveWPM())));
}

TEST_F(ContentViewTest, AClosedWindowFollowsNoKeyAndShowsTheSpeedWhenOpened) {
  makeStore();
  auto v = shell();
  v->hide();
  for (int i = 0; i < 40; ++i) {
    clock_.advance(0.1);
    store_->keyDown(0, "a", 0);
    EXPECT_FALSE(platform::FrameClock::shared().pending(v.get()));
  }
  ASSERT_GT(store_->liveWPM(), 0);
  EXPECT_EQ(v->speedText()->text(), "0");
  v->show();
  EXPECT_EQ(v->speedText()->text(), QString::number(int64_t(store_->liveWPM())));
}

TEST_F(ContentViewTest, ThePermissionButtonShowsWhileTheKeyboardCannotBeRead) {
  makeStore();
  tap_.grant = false;
  store_->startTap();
  ASSERT_FALSE(store_->trusted());
  auto v = shell();
  QAbstractButton* button = v->permissionButton();
  EXPECT_TRUE(button->isVisibleTo(v.get()));
  EXPECT_EQ(button->text(), QString::fromUtf8("Allow Input Monitoring\u2026"));
  // The permission button stands above the speed.
  EXPECT_LT(button->mapTo(v.get(), QPoint(0, 0)).y(),
            v->speedText()->mapTo(v.get(), QPoint(0, 0)).y());

  tap_.grant = true;
  const int starts = tap_.starts;
  button->click();
  if (!platform::keyboardReadThroughX11()) {
    // Without X the user is told how to join the input group; the tap is
    // retried when the dialog closes.
    auto* box = v->window()->findChild<QMessageBox*>("inputMonitoringDialog");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains("sudo usermod -aG input $USER"));
    EXPECT_TRUE(box->text().contains("log out"));
    EXPECT_EQ(tap_.starts, starts);
    box->reject();
  }
  EXPECT_EQ(tap_.starts, starts + 1);
  EXPECT_TRUE(store_->trusted());
  EXPECT_FALSE(button->isVisibleTo(v.get()));
}

TEST_F(ContentViewTest, ADayScopeIsASeventhSegmentUntilAFixedPeriodIsChosen) {
  Day d = words(7, 7);
  makeStore({{"2024-03-01", d}});
  auto v = shell();
  SegmentedPicker* picker = v->periodPicker();
  EXPECT_EQ(picker->segments(),
            QStringList({"Today", "Yesterday", "Week", "Month", "Year", "All Time"}));
  EXPECT_EQ(picker->currentIndex(), 0);

  // The Analytics page sets a day scope through the shell.
  v->setPageFactory(Page::analytics, [](ContentView& shell) {
    shell.setScope(Scope::day("2024-03-01"));
    return new QWidget();
  });
  store_->setPage(Page::analytics);
  EXPECT_TRUE(picker->isVisibleTo(v.get()));
  EXPECT_EQ(picker->segments().size(), 7);
  EXPECT_EQ(picker->segments().back(), "2024-03-01");
  EXPECT_EQ(picker->currentIndex(), 6);

  // Back on the Overview the day scope is kept and shown.
  store_->setPage(Page::overview);
  auto* overview = dynamic_cast<Overview*>(v->currentPage());
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->scope(), Scope::day("2024-03-01"));
  EXPECT_EQ(picker->currentIndex(), 6);

  click(picker, 2);
  EXPECT_EQ(v->scope(), Scope::of(Scope::Kind::week));
  EXPECT_EQ(overview->scope(), Scope::of(Scope::Kind::week));
  EXPECT_EQ(picker->segments().size(), 6);
  EXPECT_EQ(picker->currentIndex(), 2);
}

TEST_F(ContentViewTest, PagesWithoutAPeriodHideThePickerAndKeepTheScope) {
  makeStore();
  auto v = shell();
  click(v->periodPicker(), 4);
  ASSERT_EQ(v->scope(), Scope::of(Scope::Kind::year));
  for (Page p : {Page::speed, Page::settings}) {
    store_->setPage(p);
    EXPECT_FALSE(v->periodPicker()->isVisibleTo(v.get()));
  }
  store_->setPage(Page::overview);
  EXPECT_TRUE(v->periodPicker()->isVisibleTo(v.get()));
  EXPECT_EQ(dynamic_cast<Overview*>(v->currentPage())->scope(),
            Scope::of(Scope::Kind::year));
  EXPECT_EQ(v->periodPicker()->currentIndex(), 4);
}

TEST_F(ContentViewTest, PageFramesOnWideAndNarrowWindows) {
  makeStore();
  const int pad = ContentView::kPagePadding;
  auto v = shell(1800, 900);
  for (Page p : {Page::analytics, Page::speed})
    v->setPageFactory(p, [](ContentView&) { return new QWidget(); });

  // The Overview: centred, 1100 wide with its padding.
  QRect r = pageRect(*v);
  const int detailWidth = v->pageFrame()->width();
  EXPECT_EQ(r.width() + 2 * pad, ContentView::kOverviewMaxWidth);
  EXPECT_NEAR(r.x() - pad, (detailWidth - ContentView::kOverviewMaxWidth) / 2, 1);
  EXPECT_EQ(r.y(), pad);

  // Analytics and Speed Test: at the leading edge, 980 wide with padding.
  for (Page p : {Page::analytics, Page::speed}) {
    store_->setPage(p);
    settle();
    r = pageRect(*v);
    EXPECT_EQ(r.x(), pad);
    EXPECT_EQ(r.width() + 2 * pad, ContentView::kScrollPageMaxWidth);
  }

  // Settings: the page alone, without the shell's frame.
  store_->setPage(Page::settings);
  settle();
  EXPECT_EQ(v->currentPage(), v->pageFrame());

  // On a narrow window every page takes the width there is.
  v->resize(800, 700);
  for (Page p : {Page::overview, Page::analytics}) {
    store_->setPage(p);
    settle();
    r = pageRect(*v);
    EXPECT_EQ(r.x(), pad);
    EXPECT_LT(r.width() + 2 * pad, ContentView::kScrollPageMaxWidth);
    EXPECT_GE(r.width() + 2 * pad, v->pageFrame()->width() - 20);  // a scroll bar at most
  }
}

// Midnight passes with the window open, minimised or closed and no key
// pressed: each page shows the new day (today's figures, the periods ending
// today, the calendar's bold day) once it can be seen, as a window opened
// after midnight shows it.
TEST_F(ContentViewTest, AtMidnightThePagesShowTheNewDayWithoutAKey) {
  const double beforeMidnight = 1709855999.95;  // 2024-03-07 23:59:59.95
  const double afterMidnight = 1709856000.05;   // 2024-03-08 00:00:00.05
  enum class Display { visible, minimisedThenRestored, hiddenThenShown };
  const struct {
    Page page;
    Scope::Kind scope;
    Display display;
  } cases[] = {
      {Page::overview, Scope::Kind::today, Display::visible},
      {Page::overview, Scope::Kind::week, Display::minimisedThenRestored},
      {Page::overview, Scope::Kind::today, Display::hiddenThenShown},
      {Page::analytics, Scope::Kind::week, Display::visible},
      {Page::analytics, Scope::Kind::month, Display::minimisedThenRestored},
      {Page::analytics, Scope::Kind::week, Display::hiddenThenShown},
  };
  for (const auto& c : cases) {
    const char* shown[] = {"visible", "minimised, then restored", "hidden, then shown"};
    SCOPED_TRACE(testing::Message() << pageTitle(c.page).toStdString() << ", "
                                    << periodLabel(Scope::of(c.scope)).toStdString() << ", "
                                    << shown[int(c.display)]);
    clock_.set(beforeMidnight);
    // 03-01 leaves the week at midnight, 02-07 the month.
    makeStore({{"2024-02-07", words(5, 30)}, {"2024-03-01", words(7, 70)},
               {kYesterday, words(200, 900)}, {kToday, words(549, 2000)}});
    store_->setPage(c.page);
    auto v = shell();
    v->setScope(Scope::of(c.scope));
    settle();
    if (auto* overview = dynamic_cast<Overview*>(v->currentPage())) {
      ASSERT_EQ(overview->tile(0)->value(), c.scope == Scope::Kind::today ? "549" : "756");
    }
    if (auto* analytics = dynamic_cast<AnalyticsPage*>(v->currentPage())) {
      ASSERT_TRUE(analytics->calendar()->bold(7));
    }

    if (c.display == Display::minimisedThenRestored) v->showMinimized();
    if (c.display == Display::hiddenThenShown) v->hide();
    settle();
    QSignalSpy dayChanged(store_.get(), &Store::dayChanged);
    clock_.set(afterMidnight);
    ASSERT_TRUE(dayChanged.wait(2000)) << "the day change was not told";
    if (c.display == Display::minimisedThenRestored) v->showNormal();
    if (c.display == Display::hiddenThenShown) v->show();
    QTest::qWait(3 * platform::FrameClock::kFrameMs);

    if (auto* overview = dynamic_cast<Overview*>(v->currentPage())) {
      if (c.scope == Scope::Kind::today) {
        EXPECT_EQ(overview->tile(0)->value(), "0");
        EXPECT_EQ(overview->tile(0)->noteText(), "-100% vs yesterday");
      } else {
        EXPECT_EQ(overview->tile(0)->value(), "749");  // without 03-01
      }
    }
    if (auto* analytics = dynamic_cast<AnalyticsPage*>(v->currentPage())) {
      EXPECT_TRUE(analytics->calendar()->bold(8));
      EXPECT_FALSE(analytics->calendar()->bold(7));
      ASSERT_FALSE(analytics->series().empty());
      EXPECT_EQ(analytics->series().back().id, afterMidnight - 0.05);
    }
    auto fresh = std::make_unique<ContentView>(*store_, defaults_, live_);
    fresh->resize(v->size());
    fresh->setScope(Scope::of(c.scope));
    fresh->show();
    settle();
    EXPECT_EQ(v->grab().toImage(), fresh->grab().toImage());
  }
}
