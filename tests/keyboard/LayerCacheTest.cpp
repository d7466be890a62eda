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

// The cached layer lands on the pixels that drawing it directly gives (up to
// one level: compositing twice may round differently), also at a fractional
// place, at a fractional pixel ratio and on a painter whose origin falls
// between device pixels, as a child widget's does on its window.
TEST(LayerCacheTest, CopyMatchesDirectDrawing) {
  const QColor colour(40, 120, 240, 150);
  LayerCache cache;
  for (double dpr : {1.0, 1.5, 2.0}) {
    for (QRectF rect : {QRectF(0, 0, 60, 30), QRectF(10.3, 7.6, 55.25, 31.4)}) {
      for (QPointF origin : {QPointF(0, 0), QPointF(3, 1), QPointF(3.25, 1.5)}) {
        auto paintOn = [&](QImage& img, auto&& how) {
          QPainter p(&img);
          p.translate(origin / dpr);
          how(p);
        };
        QImage direct = canvas(dpr);
        paintOn(direct, [&](QPainter& p) { drawLayer(p, rect, colour); });
        QImage cached = canvas(dpr);
        paintOn(cached, [&](QPainter& p) {
          cache.fit(rect, p.deviceTransform());
          cache.repair([&](QPainter& c, const QRectF&) { drawLayer(c, rect, colour); });
          cache.paint(p, rect);
        });
        const QString where = QString("dpr %1 rect x %2 origin x %3").arg(dpr).arg(rect.x()).arg(origin.x());
        EXPECT_LE(maxDifference(direct, cached), 1) << where.toStdString();
        EXPECT_GT(maxDifference(canvas(dpr), cached), 100) << where.toStdString();
      }
    }
  }
}

// A repaint of part of the view copies that part and no other pixel: inside
// it the pixels of a whole copy, outside it the canvas untouched.
TEST(LayerCacheTest, PaintsOnlyTheExposedPart) {
  const QColor colour(40, 120, 240, 150);
  const QRectF rect(10.3, 7.6, 55.25, 31.4);
  for (double dpr : {1.0, 1.5}) {
    for (QPointF origin : {QPointF(0, 0), QPointF(3.25, 1.5)}) {
      LayerCache cache;
      auto paintOn = [&](const QRectF& exposed) {
        QImage img = canvas(dpr);
        QPainter p(&img);
        p.translate(origin / dpr);
        cache.fit(rect, p.deviceTransform());
        cache.repair([&](QPainter& c, const QRectF&) { drawLayer(c, rect, colour); });
        cache.paint(p, exposed);
        return img;
      };
      const QImage whole = paintOn(rect);
      const QRectF exposed(20.5, 10, 12, 9);
      const QImage part = paintOn(exposed);
      // The exposed rect in the canvas's device pixels, and a pixel of
      // rounding around it.
      const QRect inside = QRectF((exposed.topLeft() + origin / dpr) * dpr, exposed.size() * dpr)
                               .toAlignedRect();
      const QRect around = inside.adjusted(-1, -1, 1, 1);
      const QString where = QString("dpr %1 origin x %2").arg(dpr).arg(origin.x());
      bool changedInside = false;
      for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
          const QRgb got = part.pixel(x, y);
          if (inside.adjusted(1, 1, -1, -1).contains(x, y)) {
            EXPECT_EQ(got, whole.pixel(x, y)) << where.toStdString();
            changedInside = changedInside || got != canvas(dpr).pixel(0, 0);
          } else if (!around.contains(x, y)) {
            ASSERT_EQ(got, canvas(dpr).pixel(x, y)) << where.toStdString() << " at " << x << "," << y;
          }
        }
      EXPECT_TRUE(changedInside) << where.toStdString();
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
    cache.paint(p, rect);
    return img;
  };

  cache.fit(rect, QTransform());
  cache.repair(draw);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_TRUE(drawn[0].contains(rect));
  cache.repair(draw);
  cache.fit(rect, QTransform());
  cache.repair(draw);
  cache.fit(rect, QTransform::fromTranslate(7, -3));  // whole pixels: the same image
  cache.repair(draw);
  EXPECT_EQ(drawn.size(), 1u);  // nothing dirty, nothing drawn
  cache.fit(rect, QTransform());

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

  // Another place, pixel ratio or fraction of a pixel starts over.
  drawn.clear();
  cache.fit(rect.translated(1, 0), QTransform());
  cache.repair(draw);
  cache.fit(rect.translated(1, 0), QTransform::fromScale(2, 2));
  cache.repair(draw);
  cache.fit(rect.translated(1, 0), QTransform(2, 0, 0, 2, 0.5, 0));
  cache.repair(draw);
  EXPECT_EQ(drawn.size(), 3u);

  // An empty rect holds nothing and paints nothing.
  cache.fit(QRectF(5, 5, 0, 0), QTransform());
  cache.invalidate(QRectF(0, 0, 10, 10));
  drawn.clear();
  cache.repair(draw);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(maxDifference(shown(), canvas(1)), 0);
}

}  // namespace
