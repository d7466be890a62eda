#include "platform/SurvivingDisplay.h"

#include <X11/Xlib.h>

#include <mutex>
#include <set>

namespace platform {
namespace {

std::mutex gMutex;
std::set<Display*> gOurs;
XIOErrorHandler gPreviousIO = nullptr;
XErrorHandler gPrevious = nullptr;

bool ours(Display* d) {
  std::lock_guard lock(gMutex);
  return gOurs.count(d) > 0;
}

int onIOError(Display* d) {
  if (ours(d) || !gPreviousIO) return 0;  // the exit handler below keeps it
  return gPreviousIO(d);
}

int onError(Display* d, XErrorEvent* e) {
  if (ours(d) || !gPrevious) return 0;  // a refused request is not fatal here
  return gPrevious(d, e);
}

void onIOErrorExit(Display*, void* dead) {
  if (dead) *static_cast<bool*>(dead) = true;
}

}  // namespace

Display* openSurvivingDisplay(const char* name, bool* dead) {
  static std::once_flag once;
  std::call_once(once, [] {
    gPreviousIO = XSetIOErrorHandler(onIOError);
    gPrevious = XSetErrorHandler(onError);
  });
  Display* d = XOpenDisplay(name);
  if (!d) return nullptr;
  {
    std::lock_guard lock(gMutex);
    gOurs.insert(d);
  }
  if (dead) *dead = false;
  XSetIOErrorExitHandler(d, onIOErrorExit, dead);
  return d;
}

void closeSurvivingDisplay(Display* d) {
  if (!d) return;
  XCloseDisplay(d);  // still ours: closing syncs, and may meet an error
  std::lock_guard lock(gMutex);
  gOurs.erase(d);
}

}  // namespace platform
