// Held keys on the real binary: with the X server's auto-repeat on, a letter
// held for 0.6 to 0.9 seconds in the Speed Test window, and then in the mini
// test, types it once. Each surface gets 12 holds, each followed by a space,
// in a 15-second test: one character per hold makes 12 words of 2 typed
// characters (the letter and the blank), a raw speed of exactly
// 24 / 5 / 0.25 = 19.2 words per minute; a single leaked repeat raises it.
// The holds take about 11 s: the test is as long as they need, for the
// journey waits for each test to end.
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

// The test ends 15 s after the first hold.
constexpr int kResultWait = 30000;

class HeldKeys : public Journeys {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("xset").isEmpty()) GTEST_SKIP() << "xset is needed";
    Journeys::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    platform::Defaults d(s_->defaultsPath());
    d.setInteger("testDuration", 15);
    d.setInteger("miniDuration", 15);
    noAutomaticMiniTest();
    // Repeats after 150 ms, 40 a second: a hold sends 18 to 30.
    s_->run("xset", {"r", "on"});
    s_->run("xset", {"r", "rate", "150", "40"});
  }

  // 12 holds of "m" (0.6, 0.7, 0.8, 0.9 s in turn), each followed by a space.
  void holdKeys() {
    QStringList args;
    for (int i = 0; i < 12; ++i)
      args << "keydown" << "m" << "sleep" << QString::number(0.6 + 0.1 * (i % 4)) << "keyup"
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
  EXPECT_EQ(r[0].duration, 15);
  EXPECT_DOUBLE_EQ(r[0].raw, 19.2) << "repeats typed in the test window";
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
  EXPECT_EQ(r[1].duration, 15);
  EXPECT_DOUBLE_EQ(r[1].raw, 19.2) << "repeats typed in the mini test";
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
}

}  // namespace
