// The Analytics page's hand-painted charts: what a key press repaints,
// painted over the chart as it was, must equal the whole chart painted anew.
#include "dashboard/SpeedChart.h"
#include "dashboard/WordsChart.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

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
