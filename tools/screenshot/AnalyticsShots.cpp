/*
 * Builds the Analytics dashboard for screenshots on a Store of its own rather than the fixture's.
 * A generated fifteen-month history is saved to stats.json in a temporary directory, and a Store
 * is built over that path with stub tap and login services plus the fixture's defaults and clock.
 * world() makes this once, from the first Fixture passed in, and never frees it, so every later
 * dashboard shares the same store. pointAtAnalytics then sets each chart's selection directly and
 * hovers a calendar day with a synthetic mouse move.
 */
#include "AnalyticsShots.h"

#include "dashboard/AnalyticsPage.h"
#include "dashboard/AnalyticsText.h"
#include "dashboard/CalendarView.h"
#include "dashboard/ContentView.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/DayKey.h"
#include "store/LiveKeys.h"
#include "store/StatsFile.h"
#include "store/Store.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace {

// Unlike the fixture's tap, this one reports a successful start; it ignores any handler it is
// given.
struct NoTap final : platform::EventTap {
  bool start() override { return true; }
  void setHandler(Handler) override {}
};
struct NoLogin final : platform::LoginItem {
  void enable() override {}
  void disable() override {}
  bool enabled() const override { return false; }
};

// Fifteen months ending on the fixture's today: busier on weekdays, a slow
// start, a holiday gap, speeds between 45 and 80 wpm.
std::map<QString, Day> history(double now) {
  std::map<QString, Day> days;
  const QDate today = QDateTime::fromSecsSinceEpoch(int64_t(now)).date();
  // 456 days back from today, about fifteen months; days 40 to 51 and day 3 get no entry at all.
  for (int i = 0; i < 456; ++i) {
    const QDate date = today.addDays(-i);
    if (i >= 40 && i < 52) continue;  // away
    if (i == 3) continue;             // a day off
    const bool weekend = date.dayOfWeek() >= 6;
    // The wave runs from 0.2 to 1.0 and drops by 0.25 for days older than 300, so the oldest
    // months are quieter. For i = 0 on a weekday: 1400 × 0.6 = 840 words, 5040 chars and 64
    // sentences.
    const double wave = 0.6 + 0.4 * std::sin(i / 9.0) + (i > 300 ? -0.25 : 0);
    const int64_t words = int64_t((weekend ? 300 : 1400) * wave) + (i * 37) % 211;
    Day d;
    d.wordCount = words;
    d.chars = words * 6;
    d.sentences = words / 13;
    const double wpm = 52 + 14 * std::sin(i / 5.0) + (i % 7);
    // Active seconds come from chars / 5 as words at the day's speed: for i = 0, wpm is 52, so
    // 5040 / 5 / 52 × 60 ≈ 1163 s.
    d.active = double(d.chars) / 5 / wpm * 60;
    d.peak = wpm + 12 + (i % 9);
    d.keys = {{0, d.chars / 5}, {14, d.chars / 4}, {49, words},
              {51, d.chars / 25}, {117, d.chars / 400}, {36, words / 9},
              {56, words / 4}, {1, d.chars / 14}, {17, d.chars / 12},
              {31, d.chars / 10}, {34, d.chars / 11}, {45, d.chars / 13},
              {2, d.chars / 30}, {3, d.chars / 35}, {43, words / 11},
              {47, words / 12}, {18, words / 40}, {123, words / 30},
              {124, words / 32}, {55, words / 20}};
    // The total is the sum of the key counts, so the hours below add up to the same figure.
    for (const auto& [code, n] : d.keys) d.total += n;
    // The total is spread evenly over hours 8 to 18, and hour 14 takes the remainder. With a total
    // of 1000, each hour gets 90 and hour 14 gets 100.
    for (int h = 8; h < 19; ++h) d.hours[h] = d.total / 11;
    d.hours[14] += d.total - d.total / 11 * 11;
    d.words.add("the", words / 14);
    days[daykey::fromDate(date)] = d;
  }
  return days;
}

struct AnalyticsWorld {
  QTemporaryDir dir;
  NoTap tap;
  NoLogin login;
  std::unique_ptr<LiveKeys> live;
  std::unique_ptr<Store> store;
};

AnalyticsWorld& world(Fixture& f) {
  // The lambda runs only on the first call, so a Fixture passed later is ignored.
  static AnalyticsWorld* w = [&f] {
    auto* w = new AnalyticsWorld;
    const QString stats = w->dir.filePath("stats.json");
    // The history is written to the file before the Store is constructed over that path.
    StatsFile(stats).save(history(f.clock().now()));
    w->live = std::make_unique<LiveKeys>(f.clock());
    w->store = std::make_unique<Store>(Store::Services{
        &f.defaults(), &w->login, &w->tap, w->live.get(), &f.clock(), stats});
    return w;
  }();
  return *w;
}

void moveOver(QWidget* target, QPoint pos) {
  // A move with no button pressed, carrying both the local and the global position, as a hovering
  // pointer would produce.
  QMouseEvent move(QEvent::MouseMove, QPointF(pos), target->mapToGlobal(QPointF(pos)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
}

}  // namespace

QWidget* analyticsDashboard(Fixture& f, const Scope& scope) {
  AnalyticsWorld& w = world(f);
  // The page is chosen before the view is built.
  w.store->setPage(Page::analytics);
  auto* view = new ContentView(*w.store, f.defaults(), *w.live);
  view->setScope(scope);
  view->resize(1240, 1420);
  return view;
}

void pointAtAnalytics(QWidget* dashboard) {
  auto* page = static_cast<AnalyticsPage*>(static_cast<ContentView*>(dashboard)->currentPage());
  const std::vector<ChartPoint>& series = page->series();
  // With more than two points, both time charts select the third point from the end: with 30
  // points, index 27.
  if (series.size() > 2) {
    page->setWordsDate(series[series.size() - 3].id);
    page->setSpeedDate(series[series.size() - 3].id);
  }
  page->setWeekday(QStringLiteral("Wed"));
  page->setKeyName(Keys::name(49));
  CalendarView* calendar = page->calendar();
  // The centre of cell 9 is in calendar coordinates. childAt finds the widget under it, and the
  // point is mapped into that widget's coordinates before the move is sent; if nothing is there,
  // no event is sent.
  const QPoint cell = calendar->cellRect(9).center();
  QWidget* grid = calendar->childAt(cell);
  if (grid) moveOver(grid, grid->mapFrom(calendar, cell));
}
