// The typing speed chart's partial repaints: what a key press repaints,
// painted over the chart as it was, must equal the whole chart painted anew.
#include "dashboard/SpeedChart.h"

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

TEST(SpeedChartTest, WhatAKeyPressRepaintsEqualsTheWholeChartPaintedAnew) {
  const struct {
    const char* what;
    int point;
    int64_t chars;  // the point's new characters
    double peak;    // and its new peak
  } cases[] = {
      {"the last point rises", 39, 52000, 131},
      {"a middle point falls, its peak rises", 20, 30000, 139},
      {"the first point moves", 0, 45000, 125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpeedChart chart;
    chart.resize(900, SpeedChart::kHeight);
    chart.show();
    std::vector<ChartPoint> series = points(40);
    chart.setSeries(series, true);
    QApplication::processEvents();
    QImage before = render(chart);

    PaintedRegion painted;
    chart.installEventFilter(&painted);
    series[size_t(c.point)].chars = c.chars;
    series[size_t(c.point)].peak = c.peak;
    chart.setSeries(series, true);
    QApplication::processEvents();
    ASSERT_FALSE(painted.region.isEmpty());
    EXPECT_LT(painted.region.boundingRect().width(), chart.width() / 4);

    // The repainted region over the chart as it was.
    QImage repainted = before;
    {
      QImage part = render(chart, painted.region);
      QPainter p(&repainted);
      p.setClipRegion(painted.region);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, part);
    }
    SpeedChart fresh;
    fresh.resize(chart.size());
    fresh.show();
    fresh.setSeries(series, true);
    QApplication::processEvents();
    const QImage whole = render(fresh);
    QRect differs;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        if (whole.pixel(x, y) != repainted.pixel(x, y)) differs |= QRect(x, y, 1, 1);
    EXPECT_TRUE(differs.isEmpty()) << "pixels differ in (" << differs.x() << ", " << differs.y()
                                   << ") " << differs.width() << " x " << differs.height()
                                   << "; repainted " << painted.region.boundingRect().x() << " "
                                   << painted.region.boundingRect().width();
  }
}

TEST(SpeedChartTest, AMoveBelowWhatCanBeDrawnKeepsThePointUntilAskedForExactValues) {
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
