// The dashboard's charts: what a key press repaints, painted over the chart
// as it was, must equal the whole chart painted anew; and any part of a
// chart painted alone (a scrolled or uncovered strip) must equal that part
// of the whole chart.
#include "dashboard/AnalyticsCharts.h"
#include "dashboard/AnalyticsLists.h"
#include "dashboard/HourChart.h"
#include "dashboard/ProgressChart.h"
#include "dashboard/SpeedChart.h"
#include "dashboard/WordsChart.h"

#include "support/ScopedIcuLocale.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Remembers the region of each paint event the chart gets.
class PaintedRegion : public QObject {
 public:
  QRegion region;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

std::vector<ChartPoint> points(int n) {
  std::vector<ChartPoint> series;
  for (int i = 0; i < n; ++i) {
    ChartPoint p;
    p.id = 1.7e9 + i * 86400.0 * 31;
    p.active = 6000;
    p.chars = 40000 + (i * 9371) % 15000;  // 80 … 110 wpm
    p.peak = 120 + (i * 13) % 20;
    p.wordCount = 500 + (i * 37) % 400;
    series.push_back(p);
  }
  return series;
}

// The widget's `region` (all of it when empty) painted where it lies.
QImage render(QWidget& w, const QRegion& region = {}) {
  QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  w.render(&image, region.boundingRect().topLeft(), region);
  return image;
}

}  // namespace

// Changes point `point` of a 40-point chart as `change` says and checks the
// repaint.
template <typename Chart, typename Change>
void expectRepaintEqualsWholePaint(int point, Change change) {
  Chart chart;
  chart.resize(900, Chart::kHeight);
  chart.show();
  std::vector<ChartPoint> series = points(40);
  chart.setSeries(series, true);
  QApplication::processEvents();
  const QImage before = render(chart);

  PaintedRegion painted;
  chart.installEventFilter(&painted);
  change(series[size_t(point)]);
  chart.setSeries(series, true);
  QApplication::processEvents();
  ASSERT_FALSE(painted.region.isEmpty());
  EXPECT_LT(painted.region.boundingRect().width(), chart.width() / 4);

  // The repainted region over the chart as it was.
  QImage repainted = before;
  {
    const QImage part = render(chart, painted.region);
    QPainter p(&repainted);
    p.setClipRegion(painted.region);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, part);
  }
  Chart fresh;
  fresh.resize(chart.size());
  fresh.show();
  fresh.setSeries(series, true);
  QApplication::processEvents();
  EXPECT_EQ(repainted, render(fresh));
}

TEST(PaintedChartsTest, WhatAKeyPressRepaintsEqualsTheWholeChartPaintedAnew) {
  const struct {
    const char* what;
    int point;
    int64_t chars;      // the point's new characters
    double peak;        // and its new peak
    int64_t wordCount;  // and its new words
  } cases[] = {
      {"the last point rises", 39, 52000, 131, 900},
      {"a middle point falls, its peak rises", 20, 30000, 139, 700},
      {"the first point moves", 0, 45000, 125, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRepaintEqualsWholePaint<SpeedChart>(c.point, [&](ChartPoint& p) {
      p.chars = c.chars;
      p.peak = c.peak;
    });
    expectRepaintEqualsWholePaint<WordsChart>(c.point,
                                              [&](ChartPoint& p) { p.wordCount = c.wordCount; });
  }
}

TEST(PaintedChartsTest, AMoveBelowWhatCanBeDrawnKeepsThePointUntilAskedForExactValues) {
  SpeedChart chart;
  chart.resize(900, SpeedChart::kHeight);
  chart.show();
  std::vector<ChartPoint> series = points(40);
  chart.setSeries(series, true);
  const QPointF drawn = chart.averages().back();
  series.back().chars += 1;  // 0.002 wpm: 1/500 px on this axis
  chart.setSeries(series, true);
  EXPECT_EQ(chart.averages().back(), drawn);
  chart.setSeries(series, true, /*exact=*/true);
  EXPECT_DOUBLE_EQ(chart.averages().back().y(), series.back().averageWPM());
}

// Every chart, filled and with a selection, painted in parts: a part (a tile,
// a half, the strip of date labels at the bottom, the value labels' column)
// painted alone equals the same part of the whole chart. A part must not
// depend on what an earlier part of the same paint left in the painter.
TEST(PaintedChartsTest, APartPaintedAloneEqualsThatPartOfTheWholeChart) {
  ScopedIcuLocale locale("en_US");
  const std::vector<KeyItem> keys = {{"Space", 4512}, {"E", 2310}, {"T", 1804},
                                     {"Delete", 960}, {"A", 702},  {"Return", 88}};
  const struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  } charts[] = {
      {"typing speed",
       [] {
         auto c = std::make_unique<SpeedChart>();
         c->resize(880, SpeedChart::kHeight);
         c->setSeries(points(30), false);
         c->setSelected(12);
         return c;
       }},
      {"words per day",
       [] {
         auto c = std::make_unique<WordsChart>();
         c->resize(560, WordsChart::kHeight);
         c->setSeries(points(30), false);
         c->setSelected(7);
         return c;
       }},
      {"most used keys",
       [&] {
         auto c = std::make_unique<KeyChart>();
         c->resize(420, int(keys.size()) * KeyChart::kRowHeight + KeyChart::kExtra);
         c->setItems(keys);
         c->setSelected(QStringLiteral("E"));
         return c;
       }},
      {"key types",
       [&] {
         auto c = std::make_unique<KeyTypes>();
         c->setRows({{"Letters", 8000}, {"Space", 4512}, {"Delete", 960}}, 14000);
         c->resize(420, c->sizeHint().height());
         return c;
       }},
      {"progress",
       [] {
         auto c = std::make_unique<ProgressChart>();
         c->resize(700, ProgressChart::kHeight);
         c->setSpeeds({48, 55, 61, 58, 67, 72, 70});
         c->setSelected(4);
         return c;
       }},
      {"words by weekday",
       [] {
         auto c = std::make_unique<WeekdayChart>();
         c->resize(420, WeekdayChart::kHeight);
         c->setCounts({120, 340, 560, 90, 1200, 30, 0});
         c->setSelected(2);
         return c;
       }},
      {"by hour",
       [] {
         auto c = std::make_unique<HourChart>();
         c->resize(480, HourChart::kHeight);
         std::vector<int64_t> hours(24, 0);
         for (int h = 8; h < 20; ++h) hours[size_t(h)] = 100 + h * 37 % 300;
         c->setHours(hours);
         c->setSelected(11);
         return c;
       }},
  };
  for (const auto& chart : charts) {
    SCOPED_TRACE(chart.name);
    std::unique_ptr<QWidget> w = chart.make();
    w->show();
    QApplication::processEvents();
    const QImage whole = render(*w);
    const int width = w->width(), height = w->height();
    std::vector<QRect> parts = {
        {0, 0, width, height / 2},          {0, height / 2, width, height - height / 2},
        {0, 0, width / 2, height},          {width / 2, 0, width - width / 2, height},
        {0, height - 24, width, 24},        {width - 48, 0, 48, height},
    };
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j)
        parts.emplace_back(i * width / 4, j * height / 3, width / 4, height / 3);
    for (const QRect& part : parts) {
      SCOPED_TRACE(testing::Message() << part.x() << "," << part.y() << " " << part.width()
                                      << "x" << part.height());
      QImage expected(whole.size(), whole.format());
      expected.fill(Qt::transparent);
      {
        QPainter p(&expected);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(part, whole, part);
      }
      EXPECT_EQ(render(*w, QRegion(part)), expected);
    }
  }
}
