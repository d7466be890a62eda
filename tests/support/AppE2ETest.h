// AppE2ETest: the base of tests that run the built velquist binary
// (`velquist_`) on a private Xvfb, with its home, configuration, data and
// runtime folders in `dir_` and no session bus (an address where none
// listens, so that no bus daemon is autolaunched). SetUp skips the test when
// the binary is not built; TearDown ends the process if it still runs.
#pragma once

#include "platform/Defaults.h"
#include "support/TestProcess.h"
#include "support/XvfbTest.h"
#include "typing/TestResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <vector>

class AppE2ETest : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (stopped()) return;
    app_ = QCoreApplication::applicationDirPath() + "/../velquist";
    if (!QFileInfo(app_).isExecutable()) GTEST_SKIP() << "velquist is not built";
  }

  void TearDown() override { velquist_.end(); }

  QString defaultsPath() const { return dir_.filePath("config/Velquist/defaults.json"); }

  // Starts velquist on the X server (the xcb platform, not Wayland).
  void launch() {
    QProcessEnvironment env = xvfb_.environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    env.insert("XDG_DATA_HOME", dir_.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_.filePath("no-session-bus"));
    env.remove("XDG_SESSION_TYPE");
    env.remove("WAYLAND_DISPLAY");
    QDir().mkpath(dir_.filePath("run"));
    QFile::setPermissions(dir_.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    velquist_.setProcessEnvironment(env);
    velquist_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velquist_.start(app_, {});
    ASSERT_TRUE(velquist_.waitForStarted(10000));
  }

  // Runs xdotool with `args` and returns what it printed; "--sync" searches
  // wait for their window.
  QString xdotool(const QStringList& args, int timeoutMs = 20000) {
    return xvfb_.output("xdotool", args, timeoutMs);
  }

  // The test results the process stored in its defaults file.
  std::vector<TestResult> storedResults() const {
    platform::Defaults d(defaultsPath());
    const std::optional<QByteArray> bytes = d.data("testResults");
    if (!bytes) return {};
    return decodeResults(*bytes).value_or(std::vector<TestResult>{});
  }

  QTemporaryDir dir_;
  QString app_;
  TestProcess velquist_;
};
