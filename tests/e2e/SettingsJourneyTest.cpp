// The settings journey: every setting changed where the user changes it —
// the Settings page, the keyboard card, the Speed Test window — stored at
// once, and in force after the app is quit and started again; then the
// Settings page's "Reset…" and "Clear … Results…" with their confirmations.
// Points in the dashboard are those of docs/ and tools/screenshot (the
// window is sized 1100 x 820 like them).
#include "JourneyFixture.h"

#include "platform/Defaults.h"
#include "store/StatsFile.h"
#include "typing/TestResult.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using e2e::Journeys;
using e2e::readAll;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

// Settings page points (1100 x 820 window).
const QPoint kSidebarOverview(60, 23), kSidebarSettings(68, 107);
const QPoint kAutoOpen(950, 122), kThreshold(920, 161), kShortcut(881, 200),
    kMiniLength(913, 239), kMenuShow(908, 386), kMenuRefresh(893, 425), kTrack(950, 511),
    kLogin(950, 550), kLayout(920, 589), kClearResults(898, 714), kReset(928, 753);
const QPoint kHeatmapMode(1028, 181);     // Overview, keyboard card
const QPoint kSixtySeconds(245, 58);      // Speed Test window

class SettingsJourney : public Journeys {
 protected:
  // Opens the pop-up picker at `p`, picks its last entry and waits until the
  // pop-up has gone: the app stores the choice before the server has
  // unmapped the pop-up, and a click sent in between would only close it.
  void pickLast(const XWindow& w, QPoint p) {
    const size_t before = s_->appWindowsShown().size();
    clickAt(w, p.x(), p.y());
    ASSERT_TRUE(waitUntil([&] { return s_->appWindowsShown().size() > before; }, 5000))
        << "the picker did not open";
    QThread::msleep(200);
    s_->xdotool({"key", "--delay", "100", "End", "Return"});
    ASSERT_TRUE(waitUntil([&] { return s_->appWindowsShown().size() == before; }, 5000))
        << "the picker did not close";
  }
  template <class Read>
  bool becomes(Read read) {
    return waitUntil([&] { return read(defaults()); }, 5000);
  }
};

TEST_F(SettingsJourney, EverySettingIsStoredAndInForceAfterARestart) {
  launchWithTray();
  XWindow dash = bigDashboard();
  ASSERT_NE(dash.id, 0u);
  ASSERT_TRUE(QFile::exists(s_->autostartPath())) << "the first launch turns launch at login on";

  clickAt(dash, kSidebarSettings.x(), kSidebarSettings.y());
  ASSERT_TRUE(dashboardTitled("Settings"));
  QThread::msleep(300);

  // A picker whose switch is off is disabled: pick first, then switch.
  pickLast(dash, kThreshold);
  EXPECT_TRUE(becomes([](const auto& d) { return d.integer("autoTestWPM") == 140; })) << "autoTestWPM";
  clickAt(dash, kAutoOpen.x(), kAutoOpen.y());
  EXPECT_TRUE(becomes([](const auto& d) { return d.boolean("autoTestOn") == false; })) << "autoTestOn";
  pickLast(dash, kMiniLength);
  EXPECT_TRUE(becomes([](const auto& d) { return d.integer("miniDuration") == 60; })) << "miniDuration";
  pickLast(dash, kMenuRefresh);
  EXPECT_TRUE(becomes([](const auto& d) { return d.integer("refresh") == 3600; })) << "refresh";
  pickLast(dash, kMenuShow);
  EXPECT_TRUE(becomes([](const auto& d) { return d.boolValue("menuShowsWPM"); })) << "menuShowsWPM";
  clickAt(dash, kTrack.x(), kTrack.y());
  EXPECT_TRUE(becomes([](const auto& d) { return d.boolValue("paused"); })) << "paused";
  clickAt(dash, kLogin.x(), kLogin.y());
  EXPECT_TRUE(waitUntil([&] { return !QFile::exists(s_->autostartPath()); }, 5000)) << "login";
  pickLast(dash, kLayout);
  EXPECT_TRUE(becomes([](const auto& d) { return d.text("keyboardLayout") == "full"; })) << "keyboardLayout";

  // The hot key: a click starts the recording, the next combination is it.
  const std::optional<QByteArray> before = defaults().data("miniShortcut");
  clickAt(dash, kShortcut.x(), kShortcut.y());
  QThread::msleep(300);
  s_->xdotool({"key", "ctrl+alt+k"});
  EXPECT_TRUE(becomes([&](const auto& d) {
    const std::optional<QByteArray> now = d.data("miniShortcut");
    return now && now != before &&
           QJsonDocument::fromJson(*now).object()["key"].toString() == "K";
  })) << "miniShortcut: " << defaults().data("miniShortcut").value_or("none").toStdString();

  clickAt(dash, kSidebarOverview.x(), kSidebarOverview.y());
  ASSERT_TRUE(dashboardTitled("Overview"));
  QThread::msleep(300);
  clickAt(dash, kHeatmapMode.x(), kHeatmapMode.y());
  EXPECT_TRUE(becomes([](const auto& d) { return d.text("keyboardMode") == "heatmap"; })) << "keyboardMode";

  chooseMenuRow(2);  // Speed Test…
  ASSERT_TRUE(waitUntil([&] { return s_->appWindow("Speed Test").has_value(); }, 5000));
  const XWindow test = *s_->appWindow("Speed Test");
  clickAt(test, kSixtySeconds.x(), kSixtySeconds.y());
  EXPECT_TRUE(becomes([](const auto& d) { return d.integer("testDuration") == 60; })) << "testDuration";

  const QByteArray stored = readAll(s_->defaultsPath());
  chooseMenuRow(6);  // Quit
  ASSERT_TRUE(s_->app().waitForFinished(10000));
  // The picking keys were counted before tracking was paused.
  const QByteArray statsBefore = readAll(s_->statsPath());

  // Started again: nothing was reverted, launch at login stays off, and
  // tracking stays paused — typing is not counted.
  ASSERT_TRUE(s_->launch());
  ASSERT_TRUE(dashboardShown(15000));
  const XWindow entry = openTextEntry();
  s_->typeInto(entry, "not counted ");
  ASSERT_TRUE(waitUntil([&] { return readAll(entryFile()) == "not counted "; }, 5000));
  QThread::msleep(300);
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
  EXPECT_FALSE(QFile::exists(s_->autostartPath()));
  EXPECT_EQ(readAll(s_->statsPath()), statsBefore);
  const QJsonObject was = QJsonDocument::fromJson(stored).object();
  const QJsonObject now = QJsonDocument::fromJson(readAll(s_->defaultsPath())).object();
  for (const QString& key : was.keys()) EXPECT_EQ(now[key], was[key]) << key.toStdString();
}

TEST_F(SettingsJourney, ResetAndClearAskFirstAndThenEmptyTheirData) {
  noAutomaticMiniTest();
  // Two stored results and a day of statistics.
  std::vector<TestResult> results(2);
  for (size_t i = 0; i < results.size(); ++i)
    results[i] = {QUuid::createUuid(), 1.7e9 + double(i), 30, 60.0 + double(i), 70, 95};
  platform::Defaults(s_->defaultsPath()).setData("testResults", *encodeResults(results));
  QDir().mkpath(s_->dataDir());
  Day day;
  day.total = 5;
  day.hours.assign(24, 0);
  day.hours[9] = 5;
  day.keys[4] = 5;
  {
    QFile f(s_->statsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(StatsFile::encode({{"2024-03-07", day}}));
  }

  launchWithTray();
  XWindow dash = bigDashboard();
  clickAt(dash, kSidebarSettings.x(), kSidebarSettings.y());
  ASSERT_TRUE(dashboardTitled("Settings"));
  QThread::msleep(300);

  const struct {
    const char* name;
    QPoint button;
    const char* question;
  } actions[] = {
      {"clear", kClearResults, "Clear all speed test results?"},
      {"reset", kReset, "Reset all typing statistics?"},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.name);
    for (const bool confirm : {false, true}) {
      clickAt(dash, a.button.x(), a.button.y());
      std::optional<XWindow> question;
      ASSERT_TRUE(waitUntil(
          [&] {
            for (const XWindow& w : s_->windows())
              if (w.title == a.question && w.viewable) question = w;
            return question.has_value();
          },
          5000))
          << "no confirmation";
      QThread::msleep(300);
      // Return answers with the default, Cancel; Tab then Space presses the
      // other button, the destructive one.
      s_->xdotool(confirm ? QStringList{"key", "--delay", "150", "Tab", "space"}
                          : QStringList{"key", "Return"});
      QThread::msleep(700);
      const bool cleared = !defaults().contains("testResults");
      const std::optional<QJsonObject> stats = s_->stats();
      const bool reset = stats && (*stats)["days"].toObject().isEmpty();
      if (QByteArray(a.name) == "clear") {
        EXPECT_EQ(cleared, confirm);
        EXPECT_FALSE(reset);
      } else {
        EXPECT_TRUE(cleared);
        EXPECT_EQ(reset, confirm) << readAll(s_->statsPath()).toStdString();
      }
    }
  }
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
  EXPECT_EQ(readAll(s_->statsPath()), "{\"days\":{}}");
  EXPECT_TRUE(QDir(s_->dataDir()).entryList({"*.unreadable-*"}).isEmpty());
}

}  // namespace
