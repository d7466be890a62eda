// velquist_locker: a bare screen locker for the secret-input tests. It grabs
// the keyboard and tells nobody (no D-Bus, no screen saver), prints
// "grabbed" once the grab holds, lets go at the next line on its standard
// input and prints "released", and ends at the end of its input. Modes:
//   root    grab on the root window (as slock and i3lock do);
//   window  grab on a full-screen override-redirect window of its own;
//   popup   focus a window of its own and print "focused"; at the first line
//           grab on a small override-redirect popup, as an application's
//           popup menu does (not a secret);
//   focus   only focus a window of its own and print "focused": the
//           application the user types into when a locker comes.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

Window mapped(Display* d, int x, int y, unsigned w, unsigned h, bool overrideRedirect) {
  XSetWindowAttributes a{};
  a.override_redirect = overrideRedirect;
  a.event_mask = StructureNotifyMask;
  const Window win =
      XCreateWindow(d, DefaultRootWindow(d), x, y, w, h, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
  XMapWindow(d, win);
  XEvent e;
  do XWindowEvent(d, win, StructureNotifyMask, &e);
  while (e.type != MapNotify);
  return win;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const std::string mode = argv[1];
  char line[64];
  Window grab = DefaultRootWindow(d);
  if (mode == "window") {
    grab = mapped(d, 0, 0, DisplayWidth(d, 0), DisplayHeight(d, 0), true);
  } else if (mode == "popup" || mode == "focus") {
    const Window app = mapped(d, 10, 10, 200, 100, false);
    XSetInputFocus(d, app, RevertToParent, CurrentTime);
    XSync(d, False);
    std::puts("focused");
    std::fflush(stdout);
    if (mode == "focus") {
      while (std::fgets(line, sizeof line, stdin)) {
      }
      return 0;
    }
    if (!std::fgets(line, sizeof line, stdin)) return 0;
    grab = mapped(d, 20, 40, 80, 60, true);
  } else if (mode != "root") {
    return 2;
  }
  int status = GrabNotViewable;
  for (int i = 0; i < 100 && status != GrabSuccess; ++i) {
    status = XGrabKeyboard(d, grab, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status != GrabSuccess) usleep(20000);
  }
  if (status != GrabSuccess) return 1;
  std::puts("grabbed");
  std::fflush(stdout);

  if (std::fgets(line, sizeof line, stdin)) {
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    std::puts("released");
    std::fflush(stdout);
    while (std::fgets(line, sizeof line, stdin)) {
    }
  }
  XCloseDisplay(d);
  return 0;
}
