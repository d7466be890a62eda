// Journeys: the fixture of the end-to-end journeys — a Session with its
// tray, the other application ("Text Entry"), and the tray menu and
// dashboard driven as a user would.
#pragma once

#include "Session.h"

#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace e2e {

inline QString textEntryPath() {
  return QCoreApplication::applicationDirPath() + "/velquist_textentry";
}

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Journeys : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString missing = e2e::missingTools(true);
    if (!missing.isEmpty()) GTEST_SKIP() << "missing: " << missing.toStdString();
    s_ = std::make_unique<Session>();
    ASSERT_TRUE(s_->ok()) << "Xvfb did not start";
  }

  // Opens the other application, "Text Entry", and returns its window.
  XWindow openTextEntry() {
    s_->spawn(textEntryPath(), {entryFile()});
    std::optional<XWindow> w;
    waitUntil(
        [&] {
          for (const XWindow& x : s_->windows())
            if (x.title == "Text Entry" && x.viewable) w = x;
          return w.has_value();
        },
        10000);
    EXPECT_TRUE(w) << "the text-entry window did not show";
    return w.value_or(XWindow{});
  }
  QString entryFile() const { return s_->home() + "/typed.txt"; }

  // Launches and waits for the tray icon; the keyboard tap starts right after.
  void launchWithTray(const QStringList& args = {}) {
    s_->startTray();
    ASSERT_TRUE(s_->launch(args));
    ASSERT_TRUE(waitUntil([&] { return s_->trayIcon().has_value(); }, 15000)) << "no tray icon";
    QThread::msleep(700);
  }

  // Opens the tray menu with a click on the icon and picks the `n`th row
  // that can be chosen (1: "Open Velquist", 2: "Speed Test…", 3: "Mini Test",
  // 4: "Tracking", 5: "Settings…", 6: "Quit").
  void chooseMenuRow(int n) {
    const std::optional<XWindow> icon = s_->trayIcon();
    ASSERT_TRUE(icon);
    const size_t before = s_->appWindowsShown().size();
    s_->click(icon->geometry.center().x(), icon->geometry.center().y());
    ASSERT_TRUE(waitUntil([&] { return s_->appWindowsShown().size() > before; }, 5000))
        << "the menu did not open";
    QThread::msleep(300);
    QStringList keys{"key", "--delay", "80"};
    for (int i = 0; i < n; ++i) keys << "Down";
    keys << "Return";
    s_->xdotool(keys);
  }

  bool windowShown(const QString& title, int ms = 5000) {
    return waitUntil([&] { return s_->appWindow(title).has_value(); }, ms);
  }
  bool dashboardShown(int ms = 5000) {
    return waitUntil([&] { return s_->dashboard().has_value(); }, ms);
  }

  // Typing quickly (xdotool, and the menu's arrow keys count too) would open
  // the mini test, which takes the keyboard; journeys that are not about it
  // turn its automatic opening off first.
  void noAutomaticMiniTest() { platform::Defaults(s_->defaultsPath()).setBool("autoTestOn", false); }

  // The dashboard at 1100 x 820, the size of the screenshots in docs/ and
  // of tools/screenshot, so that points on them are points in the window.
  XWindow bigDashboard() {
    std::optional<XWindow> w;
    EXPECT_TRUE(waitUntil([&] { return (w = s_->dashboard()).has_value(); }, 15000));
    if (!w) return {};
    s_->xdotool({"windowsize", QString::number(w->id), "1100", "820"});
    EXPECT_TRUE(waitUntil(
        [&] {
          w = s_->dashboard();
          return w && w->geometry.size() == QSize(1100, 820);
        },
        5000));
    QThread::msleep(300);
    return w.value_or(XWindow{});
  }
  void clickAt(const XWindow& w, int x, int y) {
    s_->click(w.geometry.x() + x, w.geometry.y() + y);
  }
  // Waits for the dashboard's title (the page shown).
  bool dashboardTitled(const QString& title, int ms = 5000) {
    return waitUntil(
        [&] {
          const std::optional<XWindow> w = s_->dashboard();
          return w && w->title == title;
        },
        ms);
  }

  platform::Defaults defaults() const { return platform::Defaults(s_->defaultsPath()); }

  std::unique_ptr<Session> s_;
};

}  // namespace e2e
