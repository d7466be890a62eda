// End to end on a real X server: the Velquist binary on a private Xvfb, its
// Speed Test window opened with Ctrl+T from the dashboard, a 15-second test
// typed with xdotool, and the stored result list read back from the
// defaults file the process wrote.
#include "support/AppE2ETest.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using TypingTestViewE2ETest = AppE2ETest;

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
