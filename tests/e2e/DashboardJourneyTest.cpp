// The dashboard journey: each page from the sidebar, and the Overview and
// Analytics pages over every scope of the picker, on a history whose every
// scope holds different figures — each choice must change what the window
// shows, and the app must stay up throughout. Points are those of docs/ and
// tools/screenshot (the window is sized 1100 x 820 like them).
#include "JourneyFixture.h"

#include "store/DayKey.h"
#include "store/StatsFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using e2e::Journeys;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

// Days back from today with their presses: each scope (today, yesterday,
// week, month, year, all time) sums a different set of them.
std::map<QString, Day> history() {
  std::map<QString, Day> days;
  const struct { int back; int64_t presses; } entries[] = {
      {0, 120}, {1, 340}, {4, 560}, {20, 780}, {200, 910}, {800, 1230}};
  for (const auto& e : entries) {
    Day d;
    d.total = e.presses;
    d.keys = {{0, e.presses - 20}, {49, 20}};
    d.chars = e.presses;
    d.wordCount = e.presses / 6;
    d.words.add("word" + std::to_string(e.back), e.presses / 6);
    d.active = double(e.presses) / 5;
    d.peak = 40 + e.back % 50;
    d.hours.assign(24, 0);
    d.hours[size_t(8 + e.back % 12)] = e.presses;
    days[QDate::currentDate().addDays(-e.back).toString("yyyy-MM-dd")] = d;
  }
  return days;
}

TEST_F(Journeys, DashboardPagesAndScopesShowTheirOwnFigures) {
  noAutomaticMiniTest();
  QDir().mkpath(s_->dataDir());
  {
    QFile f(s_->statsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(StatsFile::encode(history()));
  }
  launchWithTray();
  const XWindow dash = bigDashboard();
  ASSERT_NE(dash.id, 0u);

  const struct { const char* title; QPoint row; bool scoped; } pages[] = {
      {"Analytics", {70, 51}, true},   {"Speed Test", {76, 79}, false},
      {"Settings", {68, 107}, false},  {"Overview", {60, 23}, true},
  };
  const QPoint scopes[] = {{751, 25}, {818, 25}, {884, 25}, {940, 25}, {992, 25}, {1049, 25}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.title);
    clickAt(dash, page.row.x(), page.row.y());
    ASSERT_TRUE(dashboardTitled(page.title)) << "the sidebar row did not open its page";
    if (!page.scoped) continue;
    QSet<QByteArray> seen;
    QByteArray first;
    for (const QPoint& scope : scopes) {
      clickAt(dash, scope.x(), scope.y());
      QThread::msleep(700);  // charts animate their changes
      seen.insert(s_->pixelDigest(*s_->dashboard()));
      if (first.isEmpty()) first = *seen.begin();
      ASSERT_TRUE(s_->running()) << "the app ended";
    }
    EXPECT_EQ(seen.size(), std::size(scopes)) << "two scopes showed the same picture";
    // The picture is the scope's: choosing the first again shows it again.
    clickAt(dash, scopes[0].x(), scopes[0].y());
    QThread::msleep(700);
    EXPECT_EQ(s_->pixelDigest(*s_->dashboard()), first);
  }
  EXPECT_TRUE(s_->signalAndWait(SIGTERM));
  EXPECT_EQ(s_->app().exitStatus(), QProcess::NormalExit);
}

}  // namespace
