// End to end on a real X server with a system tray: the Velquist binary on a
// private Xvfb with trayer, the global hot key pressed with xdotool. The
// panel drops down under the tray icon, a second press closes it, and a test
// typed in the panel lands in the stored result list of the defaults file
// the process wrote; the panel closes itself after the result.
#include "support/AppE2ETest.h"

#include <QElapsedTimer>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class MiniTestE2ETest : public AppE2ETest {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("trayer").isEmpty())
      GTEST_SKIP() << "Xvfb, xdotool and trayer are needed";
    AppE2ETest::SetUp();
    if (stopped()) return;
    // A tray across the top, its icons in the middle.
    trayer_.setProcessEnvironment(xvfb_.environment());
    trayer_.start("trayer", {"--edge", "top", "--align", "center", "--height", "24",
                             "--widthtype", "request"});
    ASSERT_TRUE(trayer_.waitForStarted(10000));
  }

  void TearDown() override {
    AppE2ETest::TearDown();
    trayer_.end();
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

  // The visible mini panel's window, if any.
  std::optional<QString> panelWindow() {
    const QString ids = xdotool({"search", "--onlyvisible", "--name", "^Mini Test$"});
    if (ids.isEmpty()) return std::nullopt;
    return ids.split('\n').last();
  }

  std::optional<QRect> panel() {
    const std::optional<QString> id = panelWindow();
    return id ? geometry(*id) : std::nullopt;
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

  TestProcess trayer_;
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
  std::optional<QString> id;
  ASSERT_TRUE(waitFor([&] { return (id = panelWindow()).has_value(); }, 5000));
  // Keys typed before the panel holds the focus go elsewhere, and a test
  // never starts (seen on a loaded machine after a fixed wait).
  ASSERT_TRUE(waitFor([&] { return xdotool({"getwindowfocus"}).trimmed() == *id; }, 5000))
      << "the panel did not take the keyboard focus";
  QThread::msleep(600);  // past the grace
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
