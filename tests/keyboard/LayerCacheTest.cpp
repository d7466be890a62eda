#include "keyboard/LayerCache.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The largest difference of any channel between two images of one size.
int maxDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return worst;
}

// A layer with antialiased edges and text, all inside `rect`.
void drawLayer(QPainter& p, const QRectF& rect, const QColor& colour) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(rect.adjusted(2, 2, -20, -2), 5, 5);
  p.drawEllipse(QPointF(rect.right() - 9.3, rect.center().y()), 6.7, 6.7);
  p.setPen(Qt::white);
  p.drawText(rect.adjusted(2, 2, -20, -2), Qt::AlignCenter, QStringLiteral("Wq"));
}

QImage canvas(double dpr) {
  QImage img(QSize(80, 50) * dpr, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(QColor(30, 30, 32));
  return img;
}

// The cached layer lands on the very pixels that drawing it directly gives,
// also at a fractional place and at two device pixels per point (compositing
// twice may round one level differently).
TEST(LayerCacheTest, CopyMatchesDirectDrawing) {
  const QColor colour(40, 120, 240, 150);
  for (double dpr : {1.0, 2.0}) {
    for (QRectF rect : {QRectF(0, 0, 60, 30), QRectF(10.3, 7.6, 55.25, 31.4)}) {
      QImage direct = canvas(dpr);
      {
        QPainter p(&direct);
        drawLayer(p, rect, colour);
      }
      QImage cached = canvas(dpr);
      LayerCache cache;
      cache.fit(rect, dpr);
      cache.repair([&](QPainter& p, const QRectF&) { drawLayer(p, rect, colour); });
      {
        QPainter p(&cached);
        cache.paint(p);
      }
      EXPECT_LE(maxDifference(direct, cached), 1) << "dpr " << dpr << " x " << rect.x();
      EXPECT_GT(maxDifference(canvas(dpr), cached), 100);  // something was drawn
    }
  }
}

TEST(LayerCacheTest, RedrawsOnlyWhatWasInvalidated) {
  const QRectF rect(10.5, 5.5, 60, 30);
  LayerCache cache;
  std::vector<QRectF> drawn;
  QColor colour = Qt::red;
  auto draw = [&](QPainter& p, const QRectF& dirty) {
    drawn.push_back(dirty);
    p.fillRect(rect, colour);
  };
  auto shown = [&] {
    QImage img = canvas(1);
    QPainter p(&img);
    cache.paint(p);
    return img;
  };

  cache.fit(rect, 1);
  cache.repair(draw);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_TRUE(drawn[0].contains(rect));
  cache.repair(draw);
  cache.fit(rect, 1);
  cache.repair(draw);
  EXPECT_EQ(drawn.size(), 1u);  // nothing dirty, nothing drawn

  // A part drawn again in another colour: whole pixels around it change, the
  // rest keeps the old drawing.
  drawn.clear();
  colour = Qt::blue;
  cache.invalidate(QRectF(20.2, 10.2, 5.6, 5.6));
  cache.repair(draw);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], QRectF(20, 10, 6, 6));
  const QImage img = shown();
  EXPECT_EQ(img.pixelColor(22, 12), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(27, 12), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(22, 17), QColor(Qt::red));

  // A cleared part the draw leaves empty shows the background.
  cache.invalidate(QRectF(30, 10, 4, 4));
  cache.repair([](QPainter&, const QRectF&) {});
  EXPECT_EQ(shown().pixelColor(31, 11), QColor(30, 30, 32));

  // Another place or pixel ratio starts over.
  drawn.clear();
  cache.fit(rect.translated(1, 0), 1);
  cache.repair(draw);
  cache.fit(rect.translated(1, 0), 2);
  cache.repair(draw);
  EXPECT_EQ(drawn.size(), 2u);

  // An empty rect holds nothing and paints nothing.
  cache.fit(QRectF(5, 5, 0, 0), 1);
  cache.invalidate(QRectF(0, 0, 10, 10));
  drawn.clear();
  cache.repair(draw);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(maxDifference(shown(), canvas(1)), 0);
}

}  // namespace
