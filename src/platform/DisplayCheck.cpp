#include "platform/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<std::string> displayProblem(const DisplayEnvironment& env) {
  // The first platform named ("xcb", "xcb:<options>", "xcb;<fallback>").
  if (!env.platform.empty() && env.platform.substr(0, env.platform.find_first_of(":;")) != "xcb")
    return std::nullopt;
  if (env.display.empty() && env.wayland.empty())
    return "velquist: no display (DISPLAY and WAYLAND_DISPLAY are not set). Velquist needs an "
           "X11 or Wayland session.";
  if (env.display.empty())
    return "velquist: no X display (DISPLAY is not set: this Wayland session runs no XWayland). "
           "Velquist needs an X11 session, or a Wayland session with XWayland.";
  xcb_connection_t* c = xcb_connect(env.display.c_str(), nullptr);
  const bool connected = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  if (connected) return std::nullopt;
  return "velquist: cannot connect to the X display \"" + env.display +
         "\" (DISPLAY). Velquist needs an X11 or Wayland session.";
}

std::optional<std::string> displayProblem() {
  return displayProblem(
      {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")});
}

}  // namespace platform
