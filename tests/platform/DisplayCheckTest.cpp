// Whether the windows can open, told before the toolkit starts: against a
// private Xvfb, a display where no server listens, and no display at all.
#include "platform/DisplayCheck.h"

#include "support/XvfbTest.h"

#include <gtest/gtest.h>

using platform::DisplayEnvironment;
using platform::displayProblem;

namespace {

class DisplayCheckTest : public XvfbTest {};

TEST_F(DisplayCheckTest, NamesWhatIsMissingOnlyWhenTheWindowsCannotOpen) {
  ASSERT_FALSE(stopped());
  const std::string xvfb = xvfb_.display().toStdString();
  const struct {
    DisplayEnvironment env;
    const char* says;  // a part of the line; null: no problem
  } cases[] = {
      {{"", "", ""}, "no display (DISPLAY and WAYLAND_DISPLAY are not set). Velquist needs an X11 or Wayland session."},
      {{"xcb", "", ""}, "DISPLAY and WAYLAND_DISPLAY are not set"},
      {{"", "", "wayland-0"}, "DISPLAY is not set: this Wayland session runs no XWayland). Velquist needs an X11 session, or a Wayland session with XWayland."},
      {{"", ":9999", ""}, "cannot connect to the X display \":9999\" (DISPLAY). Velquist needs an X11 or Wayland session."},
      {{"xcb:nomitshm", ":9999", "wayland-0"}, "cannot connect"},
      {{"", xvfb, ""}, nullptr},
      {{"", xvfb, "wayland-0"}, nullptr},  // XWayland in a Wayland session
      {{"xcb", xvfb, ""}, nullptr},
      // Other platforms are Qt's business.
      {{"offscreen", "", ""}, nullptr},
      {{"wayland", "", "wayland-0"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("QT_QPA_PLATFORM=" + c.env.platform + " DISPLAY=" + c.env.display +
                 " WAYLAND_DISPLAY=" + c.env.wayland);
    const std::optional<std::string> problem = displayProblem(c.env);
    if (!c.says) {
      EXPECT_FALSE(problem) << *problem;
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    EXPECT_EQ(problem->rfind("velquist: ", 0), 0u) << *problem;
    EXPECT_EQ(problem->find('\n'), std::string::npos) << "one line";
  }
}

}  // namespace
