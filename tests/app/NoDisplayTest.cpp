// The real binary with no display: one line that says what is missing and
// an exit with 1, where Qt would abort advising to reinstall; on Qt's
// offscreen platform (the tests') it starts as before.
#include "support/TestProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class NoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(binary()).isExecutable()) GTEST_SKIP() << "velquist is not built";
    QDir().mkpath(home_.filePath("run"));
    QFile::setPermissions(home_.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  static QString binary() { return QCoreApplication::applicationDirPath() + "/../velquist"; }

  // A user's environment without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
  QProcessEnvironment env() const {
    QProcessEnvironment e;
    e.insert("PATH", qEnvironmentVariable("PATH"));
    e.insert("HOME", home_.path());
    e.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    e.insert("XDG_DATA_HOME", home_.filePath("data"));
    e.insert("XDG_RUNTIME_DIR", home_.filePath("run"));
    e.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home_.filePath("no-session-bus"));
    e.insert("LANG", "C.UTF-8");
    return e;
  }

  QTemporaryDir home_;
  TestProcess app_;
};

TEST_F(NoDisplay, OneLineSaysWhatIsMissingAndTheExitIsNotZero) {
  app_.setProcessEnvironment(env());
  app_.start(binary());
  ASSERT_TRUE(app_.waitForFinished(10000));
  EXPECT_EQ(app_.exitStatus(), QProcess::NormalExit) << "not Qt's abort";
  EXPECT_EQ(app_.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(app_.readAllStandardError()),
            "velquist: no display (DISPLAY and WAYLAND_DISPLAY are not set). Velquist needs an "
            "X11 or Wayland session.\n");
  // It ended before it started anything: no first launch was recorded.
  EXPECT_FALSE(QFile::exists(home_.filePath("config/autostart/velquist.desktop")));
}

TEST_F(NoDisplay, TheOffscreenPlatformStillStarts) {
  QProcessEnvironment e = env();
  e.insert("QT_QPA_PLATFORM", "offscreen");
  app_.setProcessEnvironment(e);
  app_.start(binary());
  ASSERT_TRUE(app_.waitForStarted(10000));
  // The first launch writes the login entry, then the app runs on.
  const QString entry = home_.filePath("config/autostart/velquist.desktop");
  for (int i = 0; i < 200 && !QFile::exists(entry) && app_.state() == QProcess::Running; ++i)
    QThread::msleep(50);
  EXPECT_TRUE(QFile::exists(entry)) << app_.readAllStandardError().toStdString();
  ASSERT_EQ(app_.state(), QProcess::Running);
  app_.terminate();
  ASSERT_TRUE(app_.waitForFinished(10000));
  EXPECT_EQ(app_.exitCode(), 0);
}

}  // namespace
