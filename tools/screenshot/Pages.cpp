/*
 * Fills the screenshot registry. Each Shot pairs a builder over the Fixture with an optional step
 * run after the widget is shown. Test-window shots build a TypingTestView over the fixture's main
 * engine, drive that engine, then call settle. Dashboard shots build a ContentView with factories
 * for the Speed Test and Settings pages. The mini-test controller, hot key and live keys are
 * function-local statics made on first use and never freed, so everything built in one run shares
 * them, tied to the first Fixture passed in.
 */
#include "Pages.h"

#include "AnalyticsShots.h"
#include "TrayShots.h"
#include "dashboard/ContentView.h"
#include "dashboard/SettingsPage.h"
#include "dashboard/SpeedPage.h"
#include "keyboard/Keyboard.h"
#include "platform/GlobalHotKey.h"
#include "store/LiveKeys.h"
#include "typing/HotKey.h"
#include "typing/MiniTest.h"
#include "typing/MiniTestView.h"
#include "typing/ResultsView.h"
#include "typing/TypingTestView.h"
#include "typing/WordStyle.h"
#include "typing/WordsView.h"

#include <QMessageBox>

#include <QApplication>
#include <QMouseEvent>

namespace {

QWidget* testWindow(Fixture& f) { return new TypingTestView(f.test(), f.store()); }

// The cast holds only for widgets made by testWindow, which are the only ones it receives here.
void settle(QWidget* w) { static_cast<TypingTestView*>(w)->settle(); }

// The panel's words on the mini test's card colour.
QWidget* panelWords(Fixture& f) {
  auto* card = new QWidget;
  card->setAutoFillBackground(true);
  QPalette p = card->palette();
  p.setColor(QPalette::Window, QColor::fromRgbF(0.11f, 0.11f, 0.11f));
  card->setPalette(p);
  // The card is 460 by 96, with the words view placed 20 across and 18 down.
  card->setFixedSize(460, 96);
  auto* words = new WordsView(f.miniTest(), true, WordStyle::panel(), card);
  words->move(20, 18);
  return card;
}

// The mini test's card over a controller on the fixture's services; the
// controller lives as long as the tool.
MiniTest& miniTest(Fixture& f) {
  // It runs on seed 5 and is handed the fixture's main test.
  static MiniTest* m = new MiniTest(f.defaults(), f.clock(), std::mt19937_64(5), &f.test());
  return *m;
}

// The card shows the controller's own test, not the fixture's mini engine.
QWidget* miniCard(Fixture& f) { return new MiniTestView(miniTest(f), miniTest(f).test()); }

// The hot key (⌃⌥T) on a service that accepts every combination, and the
// keys held down (none); both live as long as the tool.
HotKey& hotKey(Fixture& f) {
  struct AnyCombination final : platform::GlobalHotKey {
    // Every registration succeeds and marks the key as held, so registered() is true until
    // unregisterKey.
    bool registerKey(uint32_t, uint32_t) override { return held = true; }
    void unregisterKey() override { held = false; }
    bool registered() const override { return held; }
    void setHandler(Handler) override {}
    bool held = false;
  };
  static AnyCombination* service = new AnyCombination;
  static HotKey* hk = new HotKey(f.defaults(), *service);
  return *hk;
}

LiveKeys& liveKeys(Fixture& f) {
  static LiveKeys* live = new LiveKeys(f.clock());
  return *live;
}

// The dashboard on `page`, with the Speed Test and Settings pages installed.
QWidget* dashboard(Fixture& f, Page page) {
  // Chosen first, so the shell never builds another page.
  f.store().setPage(page);
  auto* view = new ContentView(f.store(), f.defaults(), liveKeys(f));
  // The Speed Test and Settings pages are built by these factories over the fixture's main engine
  // and the shared hot key; the lambdas hold the fixture by reference.
  view->setPageFactory(Page::speed, [&f](ContentView&) -> QWidget* {
    return new SpeedPage(f.test(), hotKey(f), f.clock(), {});
  });
  view->setPageFactory(Page::settings, [&f](ContentView& shell) -> QWidget* {
    return new SettingsPage(shell.store(), miniTest(f), f.test(), hotKey(f), shell.defaults());
  });
  view->resize(1100, 820);
  return view;
}

// Points at the centre of the cap of `code` on the Overview's keyboard.
void hoverKey(QWidget* dashboardView, KeyCode code) {
  // If there is no keyboard, or it has no cap for `code`, nothing is sent.
  auto* k = dashboardView->findChild<Keyboard*>();
  if (!k || !k->capRect(code)) return;
  const QPointF pos = k->capRect(code)->center();
  QMouseEvent e(QEvent::MouseMove, pos, k->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(k, &e);
}

}  // namespace

const std::vector<Shot>& shots() {
  static const std::vector<Shot> table = {
      {"test-idle", "test window before the first key, 30 s, with a best badge",
       testWindow, [](Fixture&, QWidget* w) { settle(w); }},
      {"test-running", "test window 12 s into a test, one wrong word, a few extra letters",
       testWindow,
       [](Fixture& f, QWidget* w) {
         TypingTest& t = f.test();
         // 40 right keys, a wrong word ended by its space, 60 more right keys, two stray letters,
         // then 12.3 s of ticks.
         f.typeCorrect(t, 40);
         f.typeText(t, "wrng ");
         f.typeCorrect(t, 60);
         f.typeText(t, "xx");
         f.run(t, 12.3);
         settle(w);
       }},
      {"test-line2", "test window with the word in progress on the third line",
       testWindow,
       [](Fixture& f, QWidget* w) {
         TypingTest& t = f.test();
         // 110 right keys, a short wrong word, 15 more, then 20 s of ticks.
         f.typeCorrect(t, 110);
         f.typeText(t, "th ");
         f.typeCorrect(t, 15);
         f.run(t, 20);
         settle(w);
       }},
      {"test-results", "test window showing the result of a finished 30 s test",
       testWindow,
       [](Fixture& f, QWidget* w) {
         // About six keys a second with a wrong key every third second, until the 30 s test ends.
         f.runWholeTest(f.test(), 6, 3);
         settle(w);
       }},
      {"test-unfocused", "test window without the keyboard focus: blurred words",
       testWindow,
       [](Fixture&, QWidget* w) {
         // Focus is dropped before settling, so the words are drawn blurred.
         w->clearFocus();
         settle(w);
       }},
      {"words-panel", "the mini panel's words view (panel style) on its card",
       panelWords,
       [](Fixture& f, QWidget*) { f.typeCorrect(f.miniTest(), 14); }},
      {"mini-words", "the mini test panel's card, a few words typed, one wrong",
       miniCard,
       [](Fixture& f, QWidget*) {
         // It drives the controller's test, the one miniCard shows.
         TypingTest& t = miniTest(f).test();
         f.typeCorrect(t, 9);
         f.typeText(t, "xq ");
         f.typeCorrect(t, 5);
         f.run(t, 3);
       }},
      {"mini-result", "the mini test panel's card with the result of a finished test",
       miniCard,
       [](Fixture& f, QWidget*) {
         // Every fourth second gets a wrong key, against every third in the window's result shot.
         f.runWholeTest(miniTest(f).test(), 6, 4);
       }},
      {"speed-page", "dashboard, Speed Test page: bests, progress of 7 results, recent list",
       [](Fixture& f) { return dashboard(f, Page::speed); }, {}},
      {"speed-page-hover", "dashboard, Speed Test page with the fifth chart point hovered",
       [](Fixture& f) { return dashboard(f, Page::speed); },
       [](Fixture&, QWidget* w) {
         // The index counts from zero, so 4 selects the fifth point.
         static_cast<SpeedPage*>(static_cast<ContentView*>(w)->currentPage())->setSelection(4);
       }},
      {"speed-page-empty", "dashboard, Speed Test page without any result",
       [](Fixture& f) {
         // The results are removed and reloaded before the dashboard is built.
         f.defaults().remove("testResults");
         f.test().reloadResults();
         return dashboard(f, Page::speed);
       },
       {}},
      {"settings-page", "dashboard, Settings page with the permission missing",
       [](Fixture& f) { return dashboard(f, Page::settings); }, {}},
      {"settings-confirm", "the Settings page's question before it clears the results",
       [](Fixture& f) -> QWidget* {
         // The dialog alone: it is a window of its own over the dashboard.
         auto* shell = static_cast<ContentView*>(dashboard(f, Page::settings));
         // This is the Settings page, because dashboard() selects the page before building the
         // shell.
         auto* page = static_cast<SettingsPage*>(shell->currentPage());
         page->confirmClear();
         // Only the dialog is returned, so it is the widget shown and grabbed.
         return page->confirmation();
       },
       {}},
      {"overview", "dashboard, Overview page, keyboard card in usage mode",
       [](Fixture& f) { return dashboard(f, Page::overview); }, {}},
      {"overview-heatmap", "dashboard, Overview page, full-size keyboard in heatmap mode, E hovered",
       [](Fixture& f) {
         // Both settings are written before the dashboard is built.
         f.defaults().setText("keyboardLayout", "full");
         f.defaults().setText("keyboardMode", "heatmap");
         return dashboard(f, Page::overview);
       },
       [](Fixture&, QWidget* w) { hoverKey(w, 14); }},
      {"analytics", "dashboard, Analytics page for the last month, nothing pointed at",
       [](Fixture& f) { return analyticsDashboard(f, Scope::of(Scope::Kind::month)); }, {}},
      {"analytics-days", "dashboard, Analytics page for the last month with every chart pointed at",
       [](Fixture& f) { return analyticsDashboard(f, Scope::of(Scope::Kind::month)); },
       [](Fixture&, QWidget* w) { pointAtAnalytics(w); }},
      {"analytics-months", "dashboard, Analytics page for all time (monthly points), pointed at",
       [](Fixture& f) { return analyticsDashboard(f, Scope::of(Scope::Kind::all)); },
       [](Fixture&, QWidget* w) { pointAtAnalytics(w); }},
      {"tray-labels", "the tray label at 16, 22, 24 and 32 px on light and dark panels",
       [](Fixture&) { return trayLabels(); }, {}},
  };
  return table;
}
