// The Overview page over a store on temporary files.
#include "dashboard/Overview.h"

#include "dashboard/Cards.h"
#include "dashboard/HourChart.h"
#include "dashboard/KeyboardBlock.h"
#include "dashboard/Words.h"
#include "keyboard/Keyboard.h"
#include "platform/Theme.h"

#include "DashboardFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kDash = QString::fromUtf8("\u2013");

// A chart alone, 480 wide, over the dashboard's dark window as in the app.
std::unique_ptr<HourChart> hourChart(const std::vector<int64_t>& hours = {}) {
  auto chart = std::make_unique<HourChart>();
  QPalette pal = chart->palette();
  pal.setColor(QPalette::Window, theme::windowBackground());
  chart->setPalette(pal);
  chart->resize(480, HourChart::kHeight);
  chart->show();
  if (!hours.empty()) chart->setHours(hours);
  QApplication::processEvents();
  return chart;
}

class OverviewTest : public DashboardFixture {
 protected:
  std::unique_ptr<Overview> page(const Scope& scope = Scope::of(Scope::Kind::today)) {
    auto o = std::make_unique<Overview>(*store_, defaults_, live_, scope);
    o->resize(1000, 800);
    o->show();
    QApplication::processEvents();
    return o;
  }
};

}  // namespace

TEST_F(OverviewTest, TodayIsComparedWithYesterday) {
  struct Case {
    int64_t yesterday, today;
    QString note;
  } cases[] = {{200, 205, "+3% vs yesterday"}, {200, 195, "-3% vs yesterday"},
               {200, 200, "+0% vs yesterday"}, {200, 0, "-100% vs yesterday"},
               {0, 50, " "}};
  for (const Case& c : cases) {
    makeStore({{kYesterday, words(c.yesterday, 10)}, {kToday, words(c.today, 12)}});
    auto o = page();
    EXPECT_EQ(o->tile(0)->value(), QString::number(c.today));
    EXPECT_EQ(o->tile(0)->noteText(), c.note) << c.yesterday << " " << c.today;
    EXPECT_EQ(o->tile(1)->noteText(), "+20% vs yesterday");
    // Any other period shows no comparison.
    o->setScope(Scope::of(Scope::Kind::week));
    EXPECT_EQ(o->tile(0)->noteText(), " ");
    EXPECT_EQ(o->tile(1)->noteText(), " ");
  }
}

TEST_F(OverviewTest, TilesShowThePeriodsAggregate) {
  Day a = words(1200, 5000), b = words(34, 2);
  a.chars = 1000;
  a.active = 300;  // 40 wpm
  a.peak = 87.9;
  a.sentences = 1234;
  b.active = 3;
  b.peak = 12;
  makeStore({{kToday, a}, {"2024-03-01", b}});
  auto o = page(Scope::of(Scope::Kind::week));
  EXPECT_EQ(o->tile(0)->value(), "1,234");
  EXPECT_EQ(o->tile(1)->value(), "5,002");
  EXPECT_EQ(o->tile(2)->value(), "39");  // 200 words in 303 seconds: 39.6
  EXPECT_EQ(o->tile(2)->noteText(), "peak 87");
  EXPECT_EQ(o->tile(3)->value(), "5m");
  EXPECT_EQ(o->tile(3)->noteText(), "1,234 sentences");
  o->setScope(Scope::day("2024-03-01"));
  EXPECT_EQ(o->tile(2)->value(), "0");  // 3 seconds are too short for a speed
  EXPECT_TRUE(o->words()->items().empty());
}

TEST_F(OverviewTest, TopWordsAreTheSixMostFrequent) {
  Day d = words(100);
  const std::pair<const char*, int64_t> counts[] = {
      {"aa", 3}, {"bb", 9}, {"cc", 1}, {"dd", 7}, {"ee", 5}, {"ff", 8}, {"gg", 2}, {"hh", 6}};
  for (auto [w, n] : counts) d.words.add(w, n);
  makeStore({{kToday, d}});
  auto o = page();
  const std::vector<WordItem> expected = {{"bb", 9}, {"ff", 8}, {"dd", 7},
                                          {"hh", 6}, {"ee", 5}, {"aa", 3}};
  EXPECT_EQ(o->words()->items(), expected);
}

TEST_F(OverviewTest, TiedTopWordsShowInTheOrderOfTheirText) {
  // Seen first in the reverse of their text order, on two days, so that the
  // week's ranking ties across the day records too.
  Day older = words(10), today = words(10);
  for (const char* w : {"ovzulu", "ovkilo", "ovecho", "ovalpha"}) older.words.add(w, 2);
  for (const char* w : {"ovyankee", "ovmike", "ovbravo"}) today.words.add(w, 2);
  today.words.add("ovkilo", 1);
  makeStore({{kYesterday, older}, {kToday, today}});
  auto o = page();
  o->setScope(Scope::of(Scope::Kind::week));
  const std::vector<WordItem> expected = {{"ovkilo", 3}, {"ovalpha", 2}, {"ovbravo", 2},
                                          {"ovecho", 2}, {"ovmike", 2}, {"ovyankee", 2}};
  EXPECT_EQ(o->words()->items(), expected);
}

TEST_F(OverviewTest, TheSelectedHourIsDetailedAndTheOtherBarsDimmed) {
  Day d;
  d.hours[9] = 1234;
  d.hours[23] = 8638;
  d.total = 9872;
  makeStore({{kToday, d}});
  auto o = page();
  HourChart* chart = o->hourChart();
  EXPECT_FALSE(o->hourBlock()->detail());
  EXPECT_DOUBLE_EQ(chart->barOpacity(9), 1.0);

  o->setHour(9);
  EXPECT_EQ(o->hourBlock()->detail(),
            QString::fromUtf8("9:00\u201310:00 \u00B7 1,234 keys \u00B7 12.5%"));
  EXPECT_DOUBLE_EQ(chart->barOpacity(9), 1.0);
  EXPECT_DOUBLE_EQ(chart->barOpacity(10), 0.35);

  // Outside 0…23: the nearest hour's detail, every bar dimmed.
  o->setHour(30);
  EXPECT_EQ(o->hourBlock()->detail(),
            QString::fromUtf8("23:00\u201324:00 \u00B7 8,638 keys \u00B7 87.5%"));
  for (int h = 0; h < 24; ++h) EXPECT_DOUBLE_EQ(chart->barOpacity(h), 0.35) << h;

  o->setHour(std::nullopt);
  EXPECT_FALSE(o->hourBlock()->detail());

  // A period without presses has no share.
  o->setScope(Scope::of(Scope::Kind::yesterday));
  o->setHour(5);
  EXPECT_EQ(o->hourBlock()->detail(),
            QString::fromUtf8("5:00\u20136:00 \u00B7 0 keys \u00B7 ") + kDash);
}

TEST_F(OverviewTest, HoveringTheChartSelectsTheHourUnderThePointer) {
  Day d;
  d.hours[14] = 50;
  d.total = 50;
  makeStore({{kToday, d}});
  auto o = page();
  HourChart* chart = o->hourChart();
  auto viewPos = [&](double hour) {
    return QPointF(chart->hourX(hour), chart->plotRect().center().y());
  };
  auto move = [&](QPointF pos) {
    QMouseEvent e(QEvent::MouseMove, pos, chart->mapToGlobal(pos), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &e);
  };
  for (int h : {0, 6, 14, 23}) {
    move(viewPos(h + 0.3));
    EXPECT_EQ(o->hour(), h);
  }
  move(QPointF(chart->width() - 2, chart->height() / 2));  // over the value axis
  EXPECT_FALSE(o->hour());
  move(QPointF(chart->hourX(14), chart->height() - 2));  // over the hour labels
  EXPECT_FALSE(o->hour());
  move(viewPos(14));
  EXPECT_EQ(o->hour(), 14);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(chart, &leave);
  EXPECT_FALSE(o->hour());
}

TEST_F(OverviewTest, StoreChangesAreCoalescedIntoOneRefreshPerFrame) {
  makeStore();
  auto o = page();
  const int before = o->hourChart()->valueUpdates();
  for (const char* c : {"h", "e", "y", " "}) store_->keyDown(0, QString::fromLatin1(c), 0);
  EXPECT_TRUE(o->refreshPending());
  EXPECT_EQ(o->tile(1)->value(), "0");  // nothing is read synchronously
  QTest::qWait(3 * Overview::kFrameMs);
  EXPECT_FALSE(o->refreshPending());
  EXPECT_EQ(o->tile(1)->value(), "4");
  EXPECT_EQ(o->tile(0)->value(), "1");
  EXPECT_EQ(o->hourChart()->valueUpdates(), before + 1);
  EXPECT_EQ(o->hourChart()->hours()[10], 4);
  EXPECT_EQ(o->keyboard()->keyboard()->counts().at(0), 4);
  // Unchanged data leaves the chart alone.
  o->refresh();
  EXPECT_EQ(o->hourChart()->valueUpdates(), before + 1);
}

// Typing changes the tiles, the word list and the chart with every key; each
// paints its own background, so none of it repaints the page or the window
// behind it.
TEST_F(OverviewTest, TypingRepaintsTheFiguresAloneNotWhatLiesBehindThem) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  };
  // Six words already ranked: the list keeps its rows, and so its height.
  Day today = words(40, 200);
  for (const char* w : {"the", "of", "and", "to", "in", "is"}) today.words.add(w, 5);
  makeStore({{kToday, today}});
  QWidget window;  // the dashboard's plain background, as ContentView fills it
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, theme::windowBackground());
  window.setPalette(pal);
  window.setAutoFillBackground(true);
  auto* o = new Overview(*store_, defaults_, live_, Scope::of(Scope::Kind::today), &window);
  window.resize(1000, 800);
  o->resize(window.size());
  window.show();
  QTest::qWait(3 * Overview::kFrameMs);
  PaintCounter behind, words;
  for (QObject* w : {static_cast<QObject*>(&window), static_cast<QObject*>(o),
                     static_cast<QObject*>(o->tile(0)), static_cast<QObject*>(o->tile(1))})
    w->installEventFilter(&behind);
  o->words()->installEventFilter(&words);

  for (const char* c : {"h", "e", "y", " "}) store_->keyDown(4, QString::fromLatin1(c), 0);
  QTest::qWait(3 * Overview::kFrameMs);
  ASSERT_EQ(o->tile(1)->value(), "204");
  EXPECT_EQ(o->words()->items().size(), 6u);
  EXPECT_GT(words.paints, 0);
  EXPECT_EQ(behind.paints, 0);
}

TEST_F(OverviewTest, AHiddenPageCatchesUpWhenShown) {
  makeStore();
  auto o = page();
  o->hide();
  store_->keyDown(0, "a", 0);
  EXPECT_FALSE(o->refreshPending());
  QTest::qWait(3 * Overview::kFrameMs);
  EXPECT_EQ(o->tile(1)->value(), "0");
  o->show();
  EXPECT_EQ(o->tile(1)->value(), "1");
}

TEST(HourChartTest, TheHourAxisIsMarkedOnlyAtItsFiveHours) {
  const auto made = hourChart();
  const HourChart& chart = *made;
  const QRectF plot = chart.plotRect();
  const QImage shot = made->grab().toImage();
  const QRgb background = shot.pixel(int(chart.hourX(3)), int(plot.center().y()));
  // The middle of each run of marked pixels along row y, under the plot
  // (the value axis's labels stand beside it).
  const int left = std::max(0, int(chart.hourX(-0.5)) - 3), right = int(chart.hourX(23.5)) + 3;
  auto marksOnRow = [&](int y) {
    std::vector<double> marks;
    for (int x = left, start = -1; x <= right; ++x) {
      const bool marked = x < right && shot.pixel(x, y) != background;
      if (marked && start < 0) start = x;
      if (!marked && start >= 0) {
        marks.push_back((start + x) / 2.0);
        start = -1;
      }
    }
    return marks;
  };
  // Halfway up the empty plot only the vertical grid lines cross; just below
  // it, only the ticks. Neither plot edge is ruled.
  const int rows[] = {int(plot.center().y()), int(plot.bottom()) + 2};
  for (int y : rows) {
    const std::vector<double> marks = marksOnRow(y);
    ASSERT_EQ(marks.size(), HourChart::kMarkedHours.size())
        << "row " << y << ": " << ::testing::PrintToString(marks);
    for (size_t i = 0; i < marks.size(); ++i)
      EXPECT_NEAR(marks[i], chart.hourX(HourChart::kMarkedHours[i]), 1) << "row " << y;
  }
}

TEST(HourChartTest, KeyCountsOnTheValueAxisCarryTheLocalesGrouping) {
  ScopedIcuLocale locale("en_US");
  std::vector<int64_t> hours(24, 0);
  hours[14] = 2735;
  const auto made = hourChart(hours);
  const HourChart& chart = *made;
  EXPECT_EQ(chart.valueLabels(), (QStringList{"0", "1,000", "2,000", "3,000"}));
  // Every label stands whole inside the chart, clear of the plot's bars.
  const QRectF whole = chart.rect();
  const std::vector<QRectF> labels = chart.labelRects();
  ASSERT_EQ(labels.size(), 4 + HourChart::kMarkedHours.size());
  for (const QRectF& label : labels) {
    EXPECT_TRUE(whole.contains(label)) << label.left() << ", " << label.top();
    EXPECT_FALSE(chart.plotRect().intersects(label.adjusted(1, 1, -1, -1)))
        << label.left() << ", " << label.top();
  }
}

// A key press repaints its hour's column only, and what it repaints, over the
// chart as it was, is the chart given the new figures afresh; a new value
// axis repaints it all.
TEST(HourChartTest, AKeyPressRepaintsItsHoursColumnOnly) {
  struct PaintedRegion : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  };
  auto render = [](QWidget& w, const QRegion& region = {}) {
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, region.boundingRect().topLeft(), region);
    return image;
  };
  std::vector<int64_t> hours(24, 0);
  hours[0] = 700;
  hours[12] = 300;
  hours[23] = 900;
  auto chart = hourChart(hours);
  struct Change {
    int hour;
    int64_t presses;
    bool newAxis;
  };
  for (const Change& c : {Change{0, 40, false}, Change{12, 1, false}, Change{23, 60, false},
                          Change{5, 5000, true}}) {
    SCOPED_TRACE(c.hour);
    QImage repainted = render(*chart);
    PaintedRegion painted;
    chart->installEventFilter(&painted);
    hours[size_t(c.hour)] += c.presses;
    chart->setHours(hours);
    QApplication::processEvents();
    chart->removeEventFilter(&painted);
    if (c.newAxis) {
      EXPECT_EQ(painted.region.boundingRect(), chart->rect());
    } else {
      EXPECT_LT(painted.region.boundingRect().width(), chart->width() / 12);
      EXPECT_TRUE(painted.region.contains(
          QPoint(int(chart->hourX(c.hour)), int(chart->plotRect().bottom()) - 1)));
    }
    {
      QPainter p(&repainted);
      p.setClipRegion(painted.region);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, render(*chart, painted.region));
    }
    EXPECT_EQ(repainted, render(*hourChart(hours)));
  }
}

// On a long history a key press moves its hour's bar by far less than a
// pixel: the chart keeps the drawn bar, and looks exactly like a chart given
// the new figures afresh.
TEST(HourChartTest, ABarMovesOnlyWhenItsHeightShows) {
  std::vector<int64_t> hours(24, 0);
  hours[9] = 987'654;
  hours[14] = 400'000;
  auto chart = hourChart(hours);
  const int updates = chart->valueUpdates();

  hours[9] += 1;
  hours[14] += 3;
  chart->setHours(hours);
  EXPECT_EQ(chart->valueUpdates(), updates);
  EXPECT_EQ(chart->hours()[9], 987'655);
  QApplication::processEvents();
  EXPECT_EQ(chart->grab().toImage(), hourChart(hours)->grab().toImage());

  hours[20] = 50'000;  // a new bar a few pixels high
  chart->setHours(hours);
  EXPECT_EQ(chart->valueUpdates(), updates + 1);
  QApplication::processEvents();
  EXPECT_EQ(chart->grab().toImage(), hourChart(hours)->grab().toImage());
}

// Off screen (hidden, or its window minimised) the page does no work per key
// and, shown again, draws exactly what a page opened now draws.
TEST_F(OverviewTest, AnOffScreenPageCatchesUpToWhatAFreshPageShows) {
  makeStore({{kYesterday, words(10, 50)}});
  for (bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "hidden");
    auto o = page(Scope::of(Scope::Kind::all));
    const QString keys = o->tile(1)->value();
    const int updates = o->hourChart()->valueUpdates();
    if (minimise)
      o->showMinimized();
    else
      o->hide();
    QApplication::processEvents();
    for (const char* c : {"a", "b", " ", "c", "d", " "})
      store_->keyDown(0, QString::fromLatin1(c), 0);
    EXPECT_FALSE(o->refreshPending());
    QTest::qWait(3 * Overview::kFrameMs);
    EXPECT_EQ(o->tile(1)->value(), keys);
    EXPECT_EQ(o->hourChart()->valueUpdates(), updates);

    if (minimise)
      o->showNormal();
    else
      o->show();
    QApplication::processEvents();
    auto fresh = page(Scope::of(Scope::Kind::all));
    EXPECT_NE(o->tile(1)->value(), keys);
    EXPECT_EQ(o->grab().toImage(), fresh->grab().toImage());
  }
}
