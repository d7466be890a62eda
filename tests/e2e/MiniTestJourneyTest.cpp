// The mini test journeys: typing fast in another application opens the mini
// test under the tray item, where the keys now go, and a test typed into it
// is stored with the mini test's own length; the hot key (which toggles it),
// the tray menu's row and the buttons of the Speed Test and Settings pages
// open it too, and Escape closes it.
#include "JourneyFixture.h"

#include "platform/XdgLoginItem.h"
#include "typing/TestResult.h"

#include <QThread>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <csignal>

using e2e::Journeys;
using e2e::readAll;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

const QString kWords = "the be of and to in he have it that for ";

std::vector<TestResult> storedResults(const platform::Defaults& d) {
  const std::optional<QByteArray> bytes = d.data("testResults");
  return bytes ? decodeResults(*bytes).value_or(std::vector<TestResult>{}) : std::vector<TestResult>{};
}

TEST_F(Journeys, TypingFastOpensTheMiniTestWhichStoresItsResult) {
  // A stored result list that does not decode: kept aside, not overwritten.
  const QByteArray unreadable = "[{\"id\":1}]";
  platform::Defaults(s_->defaultsPath()).setData("testResults", unreadable);
  launchWithTray({platform::kLoginMarker});
  const XWindow entry = openTextEntry();

  // Slowly first (xdotool waits half its delay after each press and half
  // after each release: 5 keys a second, 60 words a minute): nothing opens.
  s_->typeInto(entry, "slow and steady typing ", 400);
  EXPECT_FALSE(s_->appWindow("Mini Test", QSize(400, 80)));

  // Fast (far above the 100 words a minute of the default threshold).
  s_->typeInto(entry, "the quick brown fox jumps over the lazy dog ", 30);
  std::optional<XWindow> panel;
  ASSERT_TRUE(waitUntil([&] { return (panel = s_->appWindow("Mini Test", QSize(400, 80))).has_value(); }, 5000))
      << "the mini test did not open";
  const std::optional<XWindow> icon = s_->trayIcon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(panel->geometry.size(), QSize(460, 96));
  EXPECT_LE(panel->geometry.right(), 1280 - 8) << "kept inside the screen";
  EXPECT_LT(panel->geometry.top(), 40) << "just under the top edge, where the tray is";
  // The keys went to the panel from then on, not to the application.
  EXPECT_FALSE(readAll(entryFile()).endsWith("lazy dog "));

  // A pause, then a test of the mini test's 15 seconds typed into it.
  QThread::msleep(1500);
  QString text;
  while (text.size() < 220) text += kWords;  // 12.5 keys a second: 17.6 s
  s_->xdotool({"type", "--delay", "160", text}, 60000);
  std::vector<TestResult> results;
  EXPECT_TRUE(waitUntil([&] { return !(results = storedResults(defaults())).empty(); }, 8000))
      << "no result stored";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].duration, 15);
  EXPECT_GT(results[0].raw, 20);
  EXPECT_GT(results[0].acc, 0);
  EXPECT_EQ(defaults().data("testResults.unreadable"), unreadable);
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
}

TEST_F(Journeys, ThePagesOpenTheMiniTestAndTheTestWindow) {
  noAutomaticMiniTest();
  launchWithTray();
  const XWindow dash = bigDashboard();
  ASSERT_NE(dash.id, 0u);
  auto panelShown = [&] { return s_->appWindow("Mini Test", QSize(400, 80)).has_value(); };

  const struct {
    const char* name;
    std::function<void()> open;
  } ways[] = {
      {"Speed Test page", [&] {
         clickAt(dash, 76, 79);
         ASSERT_TRUE(dashboardTitled("Speed Test"));
         clickAt(dash, 367, 98);
       }},
      {"Settings page", [&] {
         clickAt(dash, 68, 107);
         ASSERT_TRUE(dashboardTitled("Settings"));
         clickAt(dash, 905, 278);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.open();
    EXPECT_TRUE(waitUntil(panelShown, 5000)) << "did not open";
    QThread::msleep(500);
    s_->xdotool({"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !panelShown(); }, 5000)) << "Escape did not close it";
  }

  // "Start Test" on the Speed Test page opens the test window (the page
  // shares its title).
  clickAt(dash, 76, 79);
  ASSERT_TRUE(dashboardTitled("Speed Test"));
  clickAt(dash, 265, 98);
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const XWindow& w : s_->appWindowsShown())
          if (w.title == "Speed Test" && w.id != dash.id) return true;
        return false;
      },
      5000));
  EXPECT_TRUE(s_->signalAndWait(SIGTERM));
}

TEST_F(Journeys, TheHotKeyAndTheMenuOpenTheMiniTestUnderTheTrayItem) {
  noAutomaticMiniTest();
  launchWithTray({platform::kLoginMarker});  // no window: only the launch made the hot key
  auto panel = [&] { return s_->appWindow("Mini Test", QSize(400, 80)); };
  const std::optional<XWindow> icon = s_->trayIcon();
  ASSERT_TRUE(icon);

  s_->xdotool({"key", "ctrl+alt+t"});
  ASSERT_TRUE(waitUntil([&] { return panel().has_value(); }, 5000)) << "the hot key did not open it";
  QThread::msleep(500);  // the slide ends
  // Centred under the tray item, kept 8 px inside the screen's right edge,
  // 6 px under the top of the screen (trayer reserves no work area).
  const int x = std::clamp(icon->geometry.center().x() + 1 - 230, 8, 1280 - 460 - 8);
  EXPECT_EQ(panel()->geometry.topLeft(), QPoint(x, 6));
  s_->xdotool({"key", "ctrl+alt+t"});
  EXPECT_TRUE(waitUntil([&] { return !panel().has_value(); }, 5000)) << "a second press closes it";

  chooseMenuRow(3);
  EXPECT_TRUE(waitUntil([&] { return panel().has_value(); }, 5000)) << "the menu row did not open it";
  QThread::msleep(500);
  s_->xdotool({"key", "Escape"});
  EXPECT_TRUE(waitUntil([&] { return !panel().has_value(); }, 5000));
  EXPECT_TRUE(s_->signalAndWait(SIGTERM));
}

}  // namespace
