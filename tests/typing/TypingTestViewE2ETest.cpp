// End to end on a real X server: the Velquist binary on a private Xvfb, its
// Speed Test window opened with Ctrl+T from the dashboard, a 15-second test
// typed with xdotool, and the stored result list read back from the
// defaults file the process wrote.
#include "platform/Defaults.h"
#include "platform/XvfbServer.h"
#include "typing/TestResult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class TypingTestViewE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
      GTEST_SKIP() << "Xvfb and xdotool are needed";
    app_ = QCoreApplication::applicationDirPath() + "/../velquist";
    if (!QFileInfo(app_).isExecutable()) GTEST_SKIP() << "velquist is not built";
    ASSERT_FALSE(xvfb_.display().isEmpty()) << "Xvfb did not start";
  }

  void TearDown() override {
    if (velquist_.state() != QProcess::NotRunning) {
      velquist_.kill();
      velquist_.waitForFinished(5000);
    }
  }

  QString defaultsPath() const { return dir_.filePath("config/Velquist/defaults.json"); }

  void launch() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromLatin1(xvfb_.display()));
    env.insert("HOME", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    env.insert("XDG_DATA_HOME", dir_.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    QDir().mkpath(dir_.filePath("run"));
    QFile::setPermissions(dir_.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    velquist_.setProcessEnvironment(env);
    velquist_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velquist_.start(app_, {});
    ASSERT_TRUE(velquist_.waitForStarted(10000));
  }

  // Runs xdotool with `args`; "--sync" searches wait for their window.
  QString xdotool(const QStringList& args, int timeoutMs = 20000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(xvfb_.display()));
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    if (!p.waitForFinished(timeoutMs)) {
      p.kill();
      p.waitForFinished();
      return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }

  std::vector<TestResult> storedResults() const {
    platform::Defaults d(defaultsPath());
    const std::optional<QByteArray> bytes = d.data("testResults");
    if (!bytes) return {};
    return decodeResults(*bytes).value_or(std::vector<TestResult>{});
  }

  QTemporaryDir dir_;
  XvfbServer xvfb_;
  QString app_;
  QProcess velquist_;
};

TEST_F(TypingTestViewE2ETest, TypingA15SecondTestStoresOneResult) {
  platform::Defaults(defaultsPath()).setInteger("testDuration", 15);
  launch();

  // The dashboard opens at launch (no tray here); Ctrl+T opens the test.
  const QString dashboard = xdotool({"search", "--sync", "--name", "^Velquist$"})
                                .split('\n').last();
  ASSERT_FALSE(dashboard.isEmpty()) << "no dashboard window";
  xdotool({"windowfocus", "--sync", dashboard});
  xdotool({"key", "ctrl+t"});
  const QString test = xdotool({"search", "--sync", "--name", "^Speed Test$"})
                           .split('\n').last();
  ASSERT_FALSE(test.isEmpty()) << "no Speed Test window";
  xdotool({"windowfocus", "--sync", test});
  QThread::msleep(500);  // the view takes the focus from a queued call

  // About 12 keys a second for 20 seconds: the test ends after 15 of them.
  const double before = QDateTime::currentSecsSinceEpoch();
  QString text;
  while (text.size() < 240) text += "the be of and to in he have it that for ";
  xdotool({"type", "--delay", "80", text}, 60000);

  QElapsedTimer waited;
  waited.start();
  std::vector<TestResult> results;
  while ((results = storedResults()).empty() && waited.elapsed() < 20000) QThread::msleep(200);
  ASSERT_EQ(results.size(), 1u);
  const TestResult& r = results[0];
  EXPECT_EQ(r.duration, 15);
  EXPECT_GE(r.date, before);
  EXPECT_LE(r.date, QDateTime::currentSecsSinceEpoch() + 1.0);
  // 12 keys a second are 144 raw words per minute; allow for xdotool's pace.
  EXPECT_GT(r.raw, 40);
  EXPECT_LT(r.raw, 400);
  EXPECT_GE(r.wpm, 0);
  EXPECT_LE(r.wpm, r.raw);
  EXPECT_GT(r.acc, 0);
  EXPECT_LE(r.acc, 100);
}

}  // namespace
