// DisplayCheck: whether Velquist's windows can open, told before the toolkit
// starts. Velquist runs on Qt's xcb platform: an X11 session, or XWayland in
// a Wayland session. Without a display Qt would abort, advising to reinstall
// the application, which sends the user the wrong way; this names what is
// missing instead, in one line. A platform other than xcb named in
// QT_QPA_PLATFORM (offscreen, as the tests use) is left to Qt.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct DisplayEnvironment {
  std::string platform;  // QT_QPA_PLATFORM; empty means xcb
  std::string display;   // DISPLAY
  std::string wayland;   // WAYLAND_DISPLAY
};

// The line to tell the user, or nothing when the windows can open: the
// platform is not xcb, or the X server named by `display` accepts a
// connection (one is opened and closed again).
std::optional<std::string> displayProblem(const DisplayEnvironment& env);

// The same for this process's environment.
std::optional<std::string> displayProblem();

}  // namespace platform
