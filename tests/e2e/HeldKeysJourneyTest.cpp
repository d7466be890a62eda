// Held keys on the real binary: with the X server's auto-repeat on, a letter
// held for 1.2 to 1.5 seconds in the Speed Test window, and then in the mini
// test, types it once. Each surface gets 20 holds, each followed by a space,
// in a 60-second test: one character per hold makes 20 words of 2 typed
// characters (the letter and the blank), a raw speed of exactly
// 40 / 5 / 1 = 8 words per minute; a single leaked repeat raises it.
#include "JourneyFixture.h"

#include "typing/TestResult.h"

#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using e2e::Journeys;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

// The holds take about 30 s; the test ends 60 s after the first of them.
constexpr int kResultWait = 90000;

class HeldKeys : public Journeys {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("xset").isEmpty()) GTEST_SKIP() << "xset is needed";
    Journeys::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    platform::Defaults d(s_->defaultsPath());
    d.setInteger("testDuration", 60);
    d.setInteger("miniDuration", 60);
    noAutomaticMiniTest();
    // Repeats after 300 ms, 30 a second: a 1.2 s hold sends about 27.
    s_->run("xset", {"r", "on"});
    s_->run("xset", {"r", "rate", "300", "30"});
  }

  // 20 holds of "m" (1.2, 1.3, 1.4, 1.5 s in turn), each followed by a space.
  void holdKeys() {
    QStringList args;
    for (int i = 0; i < 20; ++i)
      args << "keydown" << "m" << "sleep" << QString::number(1.2 + 0.1 * (i % 4)) << "keyup"
           << "m" << "key" << "space" << "sleep" << "0.1";
    s_->xdotool(args, 60000);
  }

  std::vector<TestResult> results() const {
    const std::optional<QByteArray> bytes = defaults().data("testResults");
    return bytes ? decodeResults(*bytes).value_or(std::vector<TestResult>{})
                 : std::vector<TestResult>{};
  }
};

TEST_F(HeldKeys, AHeldLetterTypesOnceInTheTestWindowAndTheMiniTest) {
  // No tray: the launch shows the dashboard, and the hot key needs none.
  ASSERT_TRUE(s_->launch());
  std::optional<XWindow> dash;
  ASSERT_TRUE(waitUntil([&] { return (dash = s_->dashboard()).has_value(); }, 15000));
  s_->xdotool({"windowfocus", "--sync", QString::number(dash->id)});
  s_->xdotool({"key", "ctrl+t"});
  std::optional<XWindow> test;
  ASSERT_TRUE(waitUntil([&] { return (test = s_->appWindow("Speed Test")).has_value(); }, 10000))
      << "no Speed Test window";
  s_->xdotool({"windowfocus", "--sync", QString::number(test->id)});
  QThread::msleep(500);  // the view takes the focus from a queued call
  // Still the focused window: keys that reach another window start no test.
  ASSERT_EQ(s_->xdotool({"getwindowfocus"}).trimmed(), QString::number(test->id))
      << "the Speed Test window lost the keyboard focus";

  holdKeys();
  std::vector<TestResult> r;
  ASSERT_TRUE(waitUntil([&] { return (r = results()).size() == 1; }, kResultWait))
      << "no result in " << e2e::readAll(s_->defaultsPath()).toStdString();
  EXPECT_EQ(r[0].duration, 60);
  EXPECT_DOUBLE_EQ(r[0].raw, 8.0) << "repeats typed in the test window";
  s_->xdotool({"key", "Escape"});
  // The window gone first: the focus it gives back on closing would
  // otherwise reach the panel after it opened, which closes on losing it.
  ASSERT_TRUE(waitUntil([&] { return !s_->appWindow("Speed Test").has_value(); }, 15000))
      << "the Speed Test window did not close";

  // The mini test, opened with its hot key (⌃⌥T, stored at the first launch).
  s_->xdotool({"key", "ctrl+alt+t"});
  std::optional<XWindow> mini;
  ASSERT_TRUE(waitUntil([&] { return (mini = s_->appWindow("Mini Test", QSize(400, 80))).has_value(); },
                        5000))
      << "no mini test";
  ASSERT_TRUE(waitUntil(
      [&] { return s_->xdotool({"getwindowfocus"}).trimmed() == QString::number(mini->id); }, 5000))
      << "the mini test did not take the keyboard focus";
  QThread::msleep(500);  // past the grace
  holdKeys();
  const bool miniKeptFocus = s_->xdotool({"getwindowfocus"}).trimmed() == QString::number(mini->id);
  ASSERT_TRUE(waitUntil([&] { return (r = results()).size() == 2; }, kResultWait))
      << "no result in " << e2e::readAll(s_->defaultsPath()).toStdString()
      << (miniKeptFocus ? "" : "; the mini test lost the keyboard focus during the holds");
  EXPECT_EQ(r[1].duration, 60);
  EXPECT_DOUBLE_EQ(r[1].raw, 8.0) << "repeats typed in the mini test";
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
}

}  // namespace
