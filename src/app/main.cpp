// Velquist: the process entry. One QApplication on the xcb platform (X11, or
// XWayland in a Wayland session) with the server's detectable auto-repeat,
// one instance per user, the dark theme, then the application object;
// closing the last window never quits.
#include "app/MyApp.h"
#include "app/Shutdown.h"
#include "app/SingleInstance.h"
#include "platform/DetectableAutoRepeat.h"
#include "platform/DisplayCheck.h"
#include "platform/Paths.h"
#include "platform/Theme.h"
#include "platform/XdgLoginItem.h"
#include "store/StatsFile.h"
#include "store/Store.h"

#include <QApplication>
#include <QFontMetrics>

#include <cstdio>

int main(int argc, char** argv) {
  // Said in one line, where Qt would abort with advice that misleads.
  if (const std::optional<std::string> problem = platform::displayProblem()) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  // A long history takes a while to decode: it is read while Qt starts and
  // the app is built, and taken by the store if the file is still the one
  // read. Only the one instance touches the files: the lock comes first.
  SingleInstance instance(SingleInstance::defaultFolder());
  const bool readingAhead = instance.lock();
  if (readingAhead) StatsFile::readAhead(platform::statsPath());

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velquist"));
  QApplication::setDesktopFileName(QStringLiteral("velquist"));
  QApplication::setQuitOnLastWindowClosed(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
  theme::apply(app);
  // A held letter in the speed test and the mini test types once.
  platform::requestDetectableAutoRepeat();

  if (!instance.claim()) return 0;
  // The lock was taken later (its first holder was quitting) or cannot be
  // had (an unusable folder: unguarded).
  if (!readingAhead) StatsFile::readAhead(platform::statsPath());
  // Qt sets its fonts up when the first text is measured (some 10 ms): here,
  // while a long history decodes, rather than after it, in the dashboard.
  QFontMetrics(QApplication::font()).height();

  MyApp myApp;
  QObject::connect(&instance, &SingleInstance::activationRequested, &myApp, &MyApp::showDashboard);
  Shutdown shutdown([] {
    Store& store = Store::shared();
    if (store.dirty()) store.save();
  });
  myApp.finishLaunching(platform::launchedAtLogin(QApplication::arguments()));
  return QApplication::exec();
}
