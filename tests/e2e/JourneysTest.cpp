// The journeys a user takes with the real binary: the first launch, typing
// into another application, the tray menu's rows, quitting, a restart that
// keeps counting where it stopped, and the launch at login.
#include "JourneyFixture.h"

#include "platform/Defaults.h"
#include "platform/XdgLoginItem.h"
#include "store/StatsFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using e2e::Journeys;
using e2e::readAll;
using e2e::Session;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

TEST_F(Journeys, FirstLaunchWritesItsStateAndALaterOffIsRespected) {
  launchWithTray();
  EXPECT_TRUE(dashboardShown()) << "a normal launch shows the dashboard";
  const std::optional<XWindow> dash = s_->dashboard();
  ASSERT_TRUE(dash);
  EXPECT_GE(dash->geometry.width(), 900);
  EXPECT_GE(dash->geometry.height(), 640);

  // The first launch is recorded, and it turned launch at login on: an
  // autostart entry that starts this binary with the login marker.
  EXPECT_TRUE(waitUntil([&] { return defaults().boolValue("didInit"); }, 5000));
  ASSERT_TRUE(QFile::exists(s_->autostartPath()));
  const QStringList exec =
      platform::parseDesktopExec(QString::fromUtf8(readAll(s_->autostartPath()))
                                     .section("\nExec=", 1, 1)
                                     .section('\n', 0, 0));
  ASSERT_EQ(exec.size(), 2) << exec.join(' ').toStdString();
  EXPECT_EQ(QFileInfo(exec[0]).canonicalFilePath(),
            QFileInfo(s_->app().program()).canonicalFilePath());
  EXPECT_EQ(exec[1], platform::kLoginMarker);

  // Typed words are private: the data folder is the user's alone.
  EXPECT_EQ(QFileInfo(s_->dataDir()).permissions() & 0x0077, 0);
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
  EXPECT_FALSE(QFile::exists(s_->statsPath())) << "nothing typed, nothing written";

  // The user took launch at login away; the next launch leaves it off.
  ASSERT_TRUE(QFile::remove(s_->autostartPath()));
  ASSERT_TRUE(s_->launch());
  ASSERT_TRUE(dashboardShown(15000));
  QThread::msleep(500);
  EXPECT_FALSE(QFile::exists(s_->autostartPath()));
  EXPECT_TRUE(s_->signalAndWait(SIGTERM));
}

TEST_F(Journeys, TypingInAnotherApplicationIsCountedExactly) {
  noAutomaticMiniTest();
  launchWithTray({platform::kLoginMarker});  // no window of its own in the way
  const XWindow entry = openTextEntry();

  // H, D and ! are typed with Shift: three presses of left Shift (56).
  const QString text = "Hi, you. Don't stop at 2024!\n";
  s_->typeInto(entry, text.chopped(1));
  s_->xdotool({"key", "Return"});  // xdotool types "\n" as Linefeed, a key no keyboard has
  ASSERT_TRUE(waitUntil([&] { return readAll(entryFile()) == text.toUtf8(); }, 5000))
      << "the application did not get every key: " << readAll(entryFile()).toStdString();
  QThread::msleep(300);
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));

  const QJsonObject day = s_->onlyDay();
  ASSERT_FALSE(day.isEmpty()) << readAll(s_->statsPath()).toStdString();
  const int keyDowns = static_cast<int>(text.size());
  EXPECT_EQ(day["chars"].toInt(), keyDowns);
  EXPECT_EQ(day["total"].toInt(), keyDowns + 3);
  EXPECT_EQ(day["wordCount"].toInt(), 6);
  EXPECT_EQ(day["sentences"].toInt(), 2);
  const QJsonObject words = day["words"].toObject();
  EXPECT_EQ(words.size(), 6);
  for (const char* w : {"hi", "you", "don't", "stop", "at", "2024"})
    EXPECT_EQ(words[w].toInt(), 1) << w;
  const QJsonObject keys = day["keys"].toObject();
  EXPECT_EQ(keys["56"].toInt(), 3) << "Shift";
  EXPECT_EQ(keys["4"].toInt(), 1) << "H";
  EXPECT_EQ(keys["36"].toInt(), 1) << "Return";
  EXPECT_EQ(keys["49"].toInt(), 5) << "Space";
  int hours = 0;
  for (const QJsonValue& h : day["hours"].toArray()) hours += h.toInt();
  EXPECT_EQ(hours, keyDowns + 3);
  EXPECT_EQ(day["hours"].toArray().size(), 24);
}

TEST_F(Journeys, MenuRowsOpenWindowsPauseTrackingAndQuitSaves) {
  noAutomaticMiniTest();
  launchWithTray({platform::kLoginMarker});
  EXPECT_TRUE(s_->appWindowsShown().empty()) << "a login launch opens no window";

  chooseMenuRow(1);
  EXPECT_TRUE(dashboardShown()) << "Open Velquist";
  chooseMenuRow(2);
  EXPECT_TRUE(windowShown("Speed Test")) << "Speed Test…";

  const XWindow entry = openTextEntry();
  s_->typeInto(entry, "counted words ");
  chooseMenuRow(4);  // Tracking off
  EXPECT_TRUE(waitUntil([&] { return defaults().boolValue("paused"); }, 5000));
  s_->typeInto(entry, "ignored while paused ");
  chooseMenuRow(4);  // Tracking on
  EXPECT_TRUE(waitUntil([&] { return defaults().boolean("paused") == false; }, 5000));
  s_->typeInto(entry, "counted again ");
  ASSERT_TRUE(waitUntil([&] { return readAll(entryFile()).endsWith("counted again "); }, 5000));

  chooseMenuRow(5);
  EXPECT_TRUE(dashboardShown()) << "Settings…";

  // Quit saves at once: well inside the 5-second period, nothing is lost.
  chooseMenuRow(6);
  ASSERT_TRUE(s_->app().waitForFinished(10000)) << "Quit did not end the process";
  EXPECT_EQ(s_->app().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(s_->app().exitCode(), 0);
  const QJsonObject words = s_->onlyDay()["words"].toObject();
  EXPECT_EQ(words.keys(), (QStringList{"again", "counted", "words"}));
  EXPECT_EQ(words["counted"].toInt(), 2);
  EXPECT_EQ(s_->onlyDay()["wordCount"].toInt(), 4);
}

TEST_F(Journeys, RestartKeepsCountingAndTheLoginEntryOpensNoWindow) {
  // A normal launch, some typing, the end of the session.
  noAutomaticMiniTest();
  launchWithTray();
  ASSERT_TRUE(dashboardShown());
  const XWindow entry = openTextEntry();
  s_->typeInto(entry, "first run ");
  QThread::msleep(300);
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
  ASSERT_EQ(s_->onlyDay()["wordCount"].toInt(), 2);

  // The session starts it again through the autostart entry's command.
  const QString line = QString::fromUtf8(readAll(s_->autostartPath())).section("\nExec=", 1, 1).section('\n', 0, 0);
  const QStringList exec = platform::parseDesktopExec(line);
  ASSERT_EQ(exec.size(), 2);
  ASSERT_TRUE(s_->launch(exec.mid(1)));
  ASSERT_TRUE(waitUntil([&] { return s_->trayIcon().has_value(); }, 15000));
  QThread::msleep(1500);  // time for a wrongly opened window to appear
  EXPECT_TRUE(s_->appWindowsShown().empty()) << "a login launch opens no window";

  s_->typeInto(entry, "second run first ");
  QThread::msleep(300);
  ASSERT_TRUE(s_->signalAndWait(SIGINT));
  const QJsonObject day = s_->onlyDay();
  EXPECT_EQ(day["wordCount"].toInt(), 5);
  EXPECT_EQ(day["words"].toObject()["first"].toInt(), 2);
  EXPECT_EQ(day["words"].toObject()["second"].toInt(), 1);
  EXPECT_EQ(day["chars"].toInt(), 10 + 17);
}

// The icon is the user's sign that Velquist runs: keys typed the moment it
// shows are counted, every launch.
TEST_F(Journeys, KeysTypedAsSoonAsTheIconShowsAreCounted) {
  noAutomaticMiniTest();
  s_->startTray();
  const QString keys = "abcdefghijklmnop";
  const int launches = 4;
  for (int i = 0; i < launches; ++i) {
    SCOPED_TRACE("launch " + std::to_string(i + 1));
    ASSERT_TRUE(s_->launch({platform::kLoginMarker}));
    QDeadlineTimer deadline(15000);
    while (!s_->trayIcon() && !deadline.hasExpired()) QThread::msleep(2);
    ASSERT_TRUE(s_->trayIcon()) << "no tray icon";
    s_->xdotool({"type", "--delay", "5", keys});
    QThread::msleep(300);
    ASSERT_TRUE(s_->signalAndWait(SIGTERM));
  }
  EXPECT_EQ(s_->onlyDay()["total"].toInt(), launches * int(keys.size()));
}

}  // namespace
