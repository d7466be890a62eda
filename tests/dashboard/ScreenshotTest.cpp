// Renders the dashboard with a small history, as a person would see it. The
// pictures go to $VELQUIST_SHOTS_DIR (e.g. /tmp/velquist-shots) when it is
// set; otherwise the test only checks that the window renders.
#include "dashboard/ContentView.h"
#include "dashboard/Overview.h"
#include "platform/Theme.h"

#include "DashboardFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Day typedDay(int scale) {
  Day d;
  const std::pair<KeyCode, int64_t> keys[] = {
      {0, 820}, {14, 1240}, {17, 930}, {31, 770}, {34, 690}, {45, 650},
      {1, 610},  {15, 580},  {4, 520},  {37, 400}, {2, 380},  {49, 2100},
      {51, 310}, {36, 120},  {56, 150}, {32, 300}, {8, 260},  {46, 230}};
  // Each key's scaled count goes into both `keys` and `total`, so `total` is exactly the sum of
  // the key counts: 11060 at scale 1.
  for (auto [k, n] : keys) {
    d.keys[k] = n * scale;
    d.total += n * scale;
  }
  const std::pair<const char*, int64_t> words[] = {
      {"the", 180}, {"and", 96}, {"you", 71}, {"that", 64}, {"with", 40},
      {"for", 38},  {"this", 31}, {"have", 22}, {"extraordinarily", 3}};
  for (auto [w, n] : words) {
    d.words.add(w, n * scale);
    d.wordCount += n * scale;
  }
  // The listed words do not cover every counted word: 200 per scale unit are counted without
  // appearing in `words`.
  d.wordCount += 200 * scale;
  // Integer division: at scale 1, 11060 * 9 / 10 = 9954 characters.
  d.chars = d.total * 9 / 10;
  // Seconds: `scale` hours plus 25 minutes, so scale 2 gives 7200 + 1500 = 8700.
  d.active = 3600.0 * scale + 25 * 60;
  d.peak = 87.9;
  d.sentences = 41 * scale;
  const int profile[24] = {0, 0, 0, 0, 0, 0, 10, 40, 120, 300, 420, 380,
                           150, 260, 410, 390, 330, 200, 90, 60, 80, 50, 20, 5};
  int64_t sum = 0;
  for (int h = 0; h < 24; ++h) sum += profile[h];
  int64_t left = d.total;
  // Each hour gets its floored share `total * profile[h] / 3315`; hour 23 takes whatever is left
  // instead, so the rounding losses land there and the hours add up to `total` exactly.
  for (int h = 0; h < 24; ++h) {
    d.hours[size_t(h)] = h == 23 ? left : d.total * profile[h] / sum;
    left -= d.hours[size_t(h)];
  }
  return d;
}

class ScreenshotTest : public DashboardFixture {};

}  // namespace

TEST_F(ScreenshotTest, OverviewWithHistory) {
  theme::apply(*qApp);
  Store& store = makeStore({{kToday, typedDay(2)}, {kYesterday, typedDay(1)},
                            {"2024-02-20", typedDay(3)}});
  const QString dir = qEnvironmentVariable("VELQUIST_SHOTS_DIR");
  // The folder is created only when pictures are to be saved; without it every shot is only
  // checked for being non-null.
  if (!dir.isEmpty()) QDir().mkpath(dir);
  auto shoot = [&](QWidget& w, const QString& name) {
    // Size changes travel up the layouts one posted event per level.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull());
    if (!dir.isEmpty()) shot.save(dir + "/" + name);
  };

  ContentView view(store, defaults_, live_);
  view.resize(1200, 860);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  shoot(view, "overview.png");

  // The checks that follow need the view to open on the overview page; a failure here stops the
  // test before the null pointer is used.
  auto* overview = dynamic_cast<Overview*>(view.currentPage());
  ASSERT_NE(overview, nullptr);
  overview->setHour(14);
  shoot(view, "overview-hour.png");

  view.setScope(Scope::of(Scope::Kind::all));
  shoot(view, "overview-all.png");

  view.resize(1500, 700);
  view.setScope(Scope::day("2024-03-01"));
  shoot(view, "overview-wide-empty-day.png");

  view.resize(800, 700);
  view.setScope(Scope::of(Scope::Kind::today));
  shoot(view, "overview-narrow.png");

  // The keyboard settings change after the view is shown, so this shot shows whether the running
  // view picks up the new `defaults_` values.
  defaults_.setText("keyboardLayout", "full");
  defaults_.setText("keyboardMode", "heatmap");
  view.resize(1300, 900);
  shoot(view, "overview-full-heatmap.png");
}

TEST_F(ScreenshotTest, FooterWithoutPermissionWhilePaused) {
  theme::apply(*qApp);
  // With the permission refused, the store cannot start its tap, and the footer should show its
  // untrusted state together with the paused one.
  tap_.grant = false;
  Store& store = makeStore({{kToday, typedDay(1)}});
  store.setPaused(true);
  ContentView view(store, defaults_, live_);
  view.resize(900, 700);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTest::qWait(10);  // the store's first tap attempt
  ASSERT_FALSE(store.trusted());
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap shot = view.grab();
  EXPECT_FALSE(shot.isNull());
  const QString dir = qEnvironmentVariable("VELQUIST_SHOTS_DIR");
  if (!dir.isEmpty()) shot.save(dir + "/overview-paused-untrusted.png");
}
