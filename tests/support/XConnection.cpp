#include "support/XConnection.h"

#include <mutex>
#include <set>

#include <X11/Xlib.h>

namespace {

// Xlib's handlers are process-wide; ours answer for these connections only.
std::mutex gMutex;
std::set<Display*> gOurs;
XErrorHandler gPrevious = nullptr;
XIOErrorHandler gPreviousIO = nullptr;

bool ours(Display* d) {
  std::lock_guard lock(gMutex);
  return gOurs.count(d) > 0;
}

int onError(Display* d, XErrorEvent* e) {
  if (ours(d) || !gPrevious) return 0;
  return gPrevious(d, e);
}

int onIOError(Display* d) {
  if (ours(d) || !gPreviousIO) return 0;
  return gPreviousIO(d);
}

void keepDeadConnection(Display*, void*) {}

}  // namespace

XConnection::XConnection(const QByteArray& display) {
  static std::once_flag once;
  std::call_once(once, [] {
    gPrevious = XSetErrorHandler(onError);
    gPreviousIO = XSetIOErrorHandler(onIOError);
  });
  display_ = XOpenDisplay(display.constData());
  if (!display_) return;
  XSetIOErrorExitHandler(display_, keepDeadConnection, nullptr);
  std::lock_guard lock(gMutex);
  gOurs.insert(display_);
}

XConnection::~XConnection() {
  if (!display_) return;
  XCloseDisplay(display_);  // still ours: closing syncs, and may meet an error
  std::lock_guard lock(gMutex);
  gOurs.erase(display_);
}
