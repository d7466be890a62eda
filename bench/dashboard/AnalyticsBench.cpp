// The dashboard's cost per key press with the Analytics page open on all
// time: the store counts the key, the page refreshes once (what its frame
// timer does after a burst) and the window repaints what changed. Measured
// over a five-year history and over an empty one; the history must not make
// a key press much dearer.
#include "HistoryGenerator.h"

#include "dashboard/AnalyticsPage.h"
#include "dashboard/ContentView.h"
#include "platform/Defaults.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/LiveKeys.h"
#include "store/StatsFile.h"
#include "store/Store.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchClock final : public platform::Clock {
 public:
  double now() const override { return now_; }
  double now_ = 0;
};

class NoTap final : public platform::EventTap {
 public:
  bool start() override { return true; }
  void setHandler(Handler) override {}
};

class NoLoginItem final : public platform::LoginItem {
 public:
  void enable() override {}
  void disable() override {}
  bool enabled() const override { return false; }
};

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "velquist_bench_dashboard";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends
}

// A store on its own files and the dashboard window over it, showing the
// Analytics page on all time. With a history, "today" is the day after it.
struct AnalyticsWindow {
  QTemporaryDir dir;
  BenchClock clock;
  platform::Defaults defaults{dir.path() + "/defaults.json"};
  NoTap tap;
  NoLoginItem login;
  LiveKeys live{clock};
  std::unique_ptr<Store> store;
  std::unique_ptr<ContentView> view;

  explicit AnalyticsWindow(bool withHistory) {
    ensureApplication();
    const std::map<QString, Day> days =
        withHistory ? bench::generateHistory() : std::map<QString, Day>{};
    StatsFile(dir.path() + "/stats.json").save(days);
    clock.now_ = double(QDateTime(QDate(2025, 1, 1), QTime(9, 0)).toSecsSinceEpoch());
    store = std::make_unique<Store>(Store::Services{
        &defaults, &login, &tap, &live, &clock, dir.path() + "/stats.json"});
    store->setPage(Page::analytics);
    view = std::make_unique<ContentView>(*store, defaults, live);
    view->setScope(Scope::of(Scope::Kind::all));
    view->resize(1240, 1420);  // the whole page on screen
    view->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  AnalyticsPage& page() { return *dynamic_cast<AnalyticsPage*>(view->currentPage()); }

  // Built on first use and never destroyed: windows torn down by exit
  // handlers would outlive Qt's thread-local state.
  static AnalyticsWindow& get(bool withHistory) {
    static AnalyticsWindow* empty = new AnalyticsWindow(false);
    static AnalyticsWindow* history = new AnalyticsWindow(true);
    return withHistory ? *history : *empty;
  }
};

// Typing at 80 words a minute: a key press every 0.15 s, a word every 5.
void typeOneKey(AnalyticsWindow& w, int& i) {
  static const QString text = QStringLiteral("the quick brown fox jumps over lazy dogs ");
  const QChar c = text[i++ % text.size()];
  const KeyCode code = c == u' ' ? 49 : 0;
  w.clock.now_ += 0.15;
  w.store->dispatchKeyEvent({platform::kKeyDown, code, QString(c), 0, false});
  w.store->dispatchKeyEvent({platform::kKeyUp, code, {}, 0, false});
}

void keyPress(benchmark::State& state, bool withHistory) {
  AnalyticsWindow& w = AnalyticsWindow::get(withHistory);
  AnalyticsPage& page = w.page();
  page.refresh();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    typeOneKey(w, i);
    page.refresh();
    QApplication::processEvents();  // repaints what changed
  }
}

void BM_AnalyticsKeyPressEmpty(benchmark::State& state) { keyPress(state, false); }
void BM_AnalyticsKeyPressHistory(benchmark::State& state) { keyPress(state, true); }
BENCHMARK(BM_AnalyticsKeyPressEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyticsKeyPressHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
