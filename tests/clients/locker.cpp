// velquist_locker: a client that grabs the keyboard, for the secret-input
// tests. It tells nobody (no D-Bus, no screen saver), prints "grabbed" once
// the grab holds, lets go at the next line on its standard input and prints
// "released", and ends at the end of its input. Modes:
//   root     grab on the root window (as slock and i3lock do);
//   window   grab on a full-screen override-redirect window of its own;
//   prompt   map a window of its own that a window manager manages (not
//            override-redirect) and print "mapped"; at the first line focus
//            it, then grab on it, as pinentry and ssh-askpass do;
//   prompt-late  map such a window without taking the focus and print
//            "mapped"; at the first line grab on it while another
//            application has the focus, and only then have the focus moved
//            to it: by the window manager (asked with _NET_ACTIVE_WINDOW)
//            when one runs, else by itself; "grabbed" once the focus is
//            there;
//   binding  grab Control+Alt+Left on the root window passively, as a window
//            manager's key binding does: the grab holds from the key's press
//            to its release; "grabbed" once the binding is in place;
//   popup    focus a window of its own and print "focused"; at the first line
//            grab on a small override-redirect popup, as an application's
//            popup menu does (not a secret);
//   focus    only focus a window of its own and print "focused": the
//            application the user types into when a locker comes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Waits until `win` is viewable (a window manager maps its frame too).
void waitViewable(Display* d, Window win) {
  XWindowAttributes a;
  while (XGetWindowAttributes(d, win, &a) && a.map_state != IsViewable) usleep(10000);
}

// A mapped window; `beforeMap` may set its properties.
Window mapped(Display* d, int x, int y, unsigned w, unsigned h, bool overrideRedirect,
              void (*beforeMap)(Display*, Window) = nullptr) {
  XSetWindowAttributes a{};
  a.override_redirect = overrideRedirect;
  a.event_mask = StructureNotifyMask | FocusChangeMask;
  const Window win =
      XCreateWindow(d, DefaultRootWindow(d), x, y, w, h, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
  if (beforeMap) beforeMap(d, win);
  XMapWindow(d, win);
  XEvent e;
  do XWindowEvent(d, win, StructureNotifyMask, &e);
  while (e.type != MapNotify);
  waitViewable(d, win);
  return win;
}

// Asks a window manager not to give the window the focus when it maps it.
void noFocusOnMap(Display* d, Window win) {
  const long never = 0;
  XChangeProperty(d, win, XInternAtom(d, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
}

// Moves the focus to `win` as a window manager would: through the one that
// runs (it owns the WM_S0 selection), else directly. Returns once the focus
// is there.
void focusLate(Display* d, Window win) {
  if (XGetSelectionOwner(d, XInternAtom(d, "WM_S0", False)) != None) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // asked by a pager: obeyed without question
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XSetInputFocus(d, win, RevertToParent, CurrentTime);
  }
  XEvent e;  // the grab's own FocusIn comes first
  do XWindowEvent(d, win, FocusChangeMask, &e);
  while (e.type != FocusIn || e.xfocus.mode != NotifyWhileGrabbed);
}

bool grabKeyboard(Display* d, Window grab) {
  int status = GrabNotViewable;
  for (int i = 0; i < 100 && status != GrabSuccess; ++i) {
    status = XGrabKeyboard(d, grab, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status != GrabSuccess) usleep(20000);
  }
  return status == GrabSuccess;
}

void say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const std::string mode = argv[1];
  const Window root = DefaultRootWindow(d);
  char line[64];
  if (mode == "binding") {
    const unsigned mods = ControlMask | Mod1Mask;
    XGrabKey(d, XKeysymToKeycode(d, XK_Left), mods, root, True, GrabModeAsync, GrabModeAsync);
    XSync(d, False);
    say("grabbed");
    if (std::fgets(line, sizeof line, stdin)) {
      XUngrabKey(d, XKeysymToKeycode(d, XK_Left), mods, root);
      XSync(d, False);
      say("released");
      while (std::fgets(line, sizeof line, stdin)) {
      }
    }
    XCloseDisplay(d);
    return 0;
  }
  Window grab = root;
  if (mode == "window") {
    grab = mapped(d, 0, 0, DisplayWidth(d, 0), DisplayHeight(d, 0), true);
  } else if (mode == "prompt" || mode == "prompt-late") {
    grab = mapped(d, 100, 100, 300, 120, false, mode == "prompt" ? nullptr : noFocusOnMap);
    say("mapped");
    if (!std::fgets(line, sizeof line, stdin)) return 0;
    if (mode == "prompt") XSetInputFocus(d, grab, RevertToParent, CurrentTime);
  } else if (mode == "popup" || mode == "focus") {
    const Window app = mapped(d, 10, 10, 200, 100, false);
    XSetInputFocus(d, app, RevertToParent, CurrentTime);
    XSync(d, False);
    say("focused");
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
  if (!grabKeyboard(d, grab)) return 1;
  if (mode == "prompt-late") focusLate(d, grab);
  say("grabbed");

  if (std::fgets(line, sizeof line, stdin)) {
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    say("released");
    while (std::fgets(line, sizeof line, stdin)) {
    }
  }
  XCloseDisplay(d);
  return 0;
}
