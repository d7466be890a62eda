/*
 * Builds the offscreen application once, then a never-freed dashboard window over a TempStore, and
 * feeds it typed keys as down and up events 0.15 s apart.
 */
#include "BenchDashboard.h"

#include "HistoryGenerator.h"

#include <QApplication>

BenchDashboard& BenchDashboard::make(bool withHistory, Page page, QSize size) {
  if (!QCoreApplication::instance()) {
    // The offscreen platform is set before the QApplication exists, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "velquist_bench_dashboard";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
  }
  return *new BenchDashboard(withHistory, page, size);
}

BenchDashboard::BenchDashboard(bool withHistory, Page page, QSize size)
    : TempStore(withHistory, bench::nineOClock(bench::lastHistoryDay().addDays(1))) {
  store->setPage(page);
  view = std::make_unique<ContentView>(*store, defaults, live);
  view->resize(size);
  view->show();
  // A few event rounds let the shown window lay out and paint before any timing starts.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void BenchDashboard::typeOneKey(int& i) {
  static const QString text = QStringLiteral("the quick brown fox jumps over lazy dogs ");
  const QChar c = text[i++ % text.size()];
  // Space sends code 49, every other character code 0.
  const KeyCode code = c == u' ' ? 49 : 0;
  clock.now_ += 0.15;
  store->dispatchKeyEvent({platform::kKeyDown, code, QString(c), 0, false});
  store->dispatchKeyEvent({platform::kKeyUp, code, {}, 0, false});
}
