// End to end on a real X server with a system tray: the Velquist binary on a
// private Xvfb with trayer, the global hot key pressed with xdotool. The
// panel drops down under the tray icon, a second press closes it, and a test
// typed in the panel lands in the stored result list of the defaults file
// the process wrote; the panel closes itself after the result.
#include "platform/Defaults.h"
#include "platform/XvfbServer.h"
#include "typing/TestResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class MiniTestE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "trayer"})
      if (QStandardPaths::findExecutable(tool).isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool and trayer are needed";
    app_ = QCoreApplication::applicationDirPath() + "/../velquist";
    if (!QFileInfo(app_).isExecutable()) GTEST_SKIP() << "velquist is not built";
    ASSERT_FALSE(xvfb_.display().isEmpty()) << "Xvfb did not start";
    // A tray across the top, its icons in the middle.
    trayer_.setProcessEnvironment(displayEnv());
    trayer_.start("trayer", {"--edge", "top", "--align", "center", "--height", "24",
                             "--widthtype", "request"});
    ASSERT_TRUE(trayer_.waitForStarted(10000));
  }

  void TearDown() override {
    for (QProcess* p : {&velquist_, &trayer_})
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
  }

  QProcessEnvironment displayEnv() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(xvfb_.display()));
    return env;
  }

  QString defaultsPath() const { return dir_.filePath("config/Velquist/defaults.json"); }

  void launch() {
    QProcessEnvironment env = displayEnv();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    env.insert("XDG_DATA_HOME", dir_.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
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

  QString xdotool(const QStringList& args, int timeoutMs = 20000) {
    QProcess p;
    p.setProcessEnvironment(displayEnv());
    p.start("xdotool", args);
    if (!p.waitForFinished(timeoutMs)) {
      p.kill();
      p.waitForFinished();
      return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }

  // The window's place on the screen, as xdotool reports it.
  std::optional<QRect> geometry(const QString& window) {
    static const QRegularExpression re(R"(Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+))",
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(xdotool({"getwindowgeometry", window}));
    if (!m.hasMatch()) return std::nullopt;
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                 m.captured(4).toInt());
  }

  // The visible mini panel, if any.
  std::optional<QRect> panel() {
    const QString ids = xdotool({"search", "--onlyvisible", "--name", "^Mini Test$"});
    if (ids.isEmpty()) return std::nullopt;
    return geometry(ids.split('\n').last());
  }

  // The tray icon: the app's small visible window embedded in the tray.
  std::optional<QRect> trayIcon() {
    const QString pid = QString::number(velquist_.processId());
    for (const QString& id : xdotool({"search", "--onlyvisible", "--pid", pid}).split('\n'))
      if (std::optional<QRect> g = geometry(id); g && g->width() <= 64 && g->height() <= 64)
        return g;
    return std::nullopt;
  }

  static bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      QThread::msleep(100);
    }
    return true;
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
  QProcess trayer_;
  QProcess velquist_;
};

TEST_F(MiniTestE2ETest, HotKeyTogglesThePanelUnderTheTrayIconAndATestIsStored) {
  launch();
  ASSERT_FALSE(xdotool({"search", "--sync", "--name", "^Velquist$"}).isEmpty())
      << "no dashboard window";
  std::optional<QRect> icon;
  ASSERT_TRUE(waitFor([&] { return (icon = trayIcon()).has_value(); }, 15000))
      << "the icon never embedded in the tray";

  // ⌃⌥T, stored at the first launch, drops the panel: centred under the
  // icon, its top 6 points under the top of the screen's free area.
  xdotool({"key", "ctrl+alt+t"});
  std::optional<QRect> p;
  ASSERT_TRUE(waitFor([&] { return (p = panel()).has_value(); }, 5000)) << "no panel";
  QThread::msleep(400);  // the slide ends
  p = panel();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->size(), QSize(460, 96));
  EXPECT_NEAR(p->x(), icon->center().x() - 230, 1);
  EXPECT_EQ(p->y(), 6);

  xdotool({"key", "ctrl+alt+t"});
  EXPECT_TRUE(waitFor([&] { return !panel(); }, 5000)) << "a second press closes it";

  // Open again and type: the clock starts on the first key, the test ends
  // after its 15 seconds on its own.
  xdotool({"key", "ctrl+alt+t"});
  ASSERT_TRUE(waitFor([&] { return panel().has_value(); }, 5000));
  QThread::msleep(600);  // past the grace; the card takes the focus
  xdotool({"type", "--delay", "80", "the be of and to in "});
  std::vector<TestResult> results;
  ASSERT_TRUE(waitFor([&] { return !(results = storedResults()).empty(); }, 25000))
      << "no stored result";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].duration, 15);
  EXPECT_GT(results[0].raw, 0);
  // The result stays on the card for 4 seconds, then the panel fades out.
  EXPECT_TRUE(panel().has_value());
  EXPECT_TRUE(waitFor([&] { return !panel(); }, 8000)) << "no automatic close";
}

}  // namespace
