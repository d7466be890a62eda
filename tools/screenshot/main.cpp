// screenshot: renders one registered window or page (Pages.cpp) over fixture
// data to a PNG, for looking at the views without a desktop.
//
//   screenshot <name> <out.png>   render
//   screenshot --list             the names, one per line, with what they show
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "Fixture.h"
#include "Pages.h"

#include "platform/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <cstdio>
#include <cstring>

namespace {

// Lets queued calls, timers and animations run for `ms`.
void pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

int usage() {
  std::fprintf(stderr, "usage: screenshot <name> <out.png> | --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  theme::apply(app);

  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Shot& p : shots()) std::printf("%-20s %s\n", p.name, p.description);
    return 0;
  }
  if (argc != 3) return usage();
  const Shot* page = nullptr;
  for (const Shot& p : shots())
    if (std::strcmp(p.name, argv[1]) == 0) page = &p;
  if (!page) {
    std::fprintf(stderr, "screenshot: no page named %s (see --list)\n", argv[1]);
    return 2;
  }

  Fixture fixture;
  QWidget* w = page->make(fixture);
  w->show();
  w->activateWindow();
  pump(100);
  if (page->afterShow) page->afterShow(fixture, w);
  pump(1600);  // the longest view animation (the result count-up) ends
  if (!w->grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  delete w;
  return 0;
}
