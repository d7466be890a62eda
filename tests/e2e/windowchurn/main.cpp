// velquist_windowchurn: maps and destroys small named windows without a
// pause until it is ended, so that a test walking the window tree meets
// windows that go away between two of its requests about them.
#include <X11/Xlib.h>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window root = DefaultRootWindow(d);
  for (;;) {
    Window windows[16];
    for (Window& w : windows) {
      w = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
      XStoreName(d, w, "churn");
      XMapWindow(d, w);
    }
    XSync(d, False);
    for (Window w : windows) XDestroyWindow(d, w);
    XSync(d, False);
  }
}
