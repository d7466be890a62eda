#include "keyboard/Blur.h"
#include "keyboard/HeatLayer.h"
#include "keyboard/Keys.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

int64_t alphaSum(const QImage& img) {
  int64_t sum = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) sum += qAlpha(img.pixel(x, y));
  return sum;
}

TEST(BlurTest, SpreadsSymmetricallyAndKeepsInteriorMass) {
  QImage img(101, 101, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.fillRect(QRect(45, 45, 11, 11), Qt::white);
  }
  const int64_t before = alphaSum(img);
  gaussianBlur(img, 6);
  // The square's mass spreads out (3σ from its edge is still inside the
  // image, so little is lost) and evenly in all four directions.
  EXPECT_NEAR(double(alphaSum(img)), double(before), before * 0.02);
  EXPECT_LT(qAlpha(img.pixel(50, 50)), 255);
  EXPECT_GT(qAlpha(img.pixel(50, 36)), 0);
  EXPECT_EQ(qAlpha(img.pixel(50, 36)), qAlpha(img.pixel(50, 64)));
  EXPECT_EQ(qAlpha(img.pixel(36, 50)), qAlpha(img.pixel(64, 50)));
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
  // Premultiplied colour never exceeds its alpha.
  const QRgb c = img.pixel(40, 50);
  EXPECT_LE(qRed(c), qAlpha(c));
}

TEST(BlurTest, ZeroSigmaLeavesTheImage) {
  QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  img.setPixel(5, 5, qRgba(255, 0, 0, 255));
  const QImage copy = img;
  gaussianBlur(img, 0);
  EXPECT_EQ(img, copy);
}

TEST(HeatLayerTest, GlowsOnlyInsidePressedKeysShapes) {
  const KeyboardLayout layout = KeyboardLayout::macbook;
  const QSizeF size(600, 226);  // u = 40
  const double u = 40;
  const QImage empty = HeatLayer().render({}, layout, size, 1);
  EXPECT_EQ(alphaSum(empty), 0);

  const QImage img = HeatLayer().render({{49, 100}, {0, 1}}, layout, size, 1);
  ASSERT_EQ(img.size(), QSize(600, 226));
  auto capOf = [&](KeyCode code) {
    for (const KeyCap& c : layout.caps())
      if (c.code == code) return heatmap::capRect(c, u);
    return QRectF();
  };
  const QRectF space = capOf(49), a = capOf(0), b = capOf(11);
  // The space bar glows red in its middle; A faintly blue.
  const QColor mid = img.pixelColor(space.center().toPoint());
  EXPECT_GT(mid.alpha(), 100);
  EXPECT_GT(mid.red(), mid.blue());
  const QColor cold = img.pixelColor(a.center().toPoint());
  EXPECT_GT(cold.alpha(), 0);
  EXPECT_GT(cold.blue(), cold.red());
  // B, just above the space bar, catches its glow; the gap between them not.
  EXPECT_GT(img.pixelColor(b.center().toPoint()).alpha(), 0);
  EXPECT_EQ(img.pixelColor(QPoint(int(b.center().x()), int(b.bottom() + 2))).alpha(), 0);
  // Device pixels: twice the size, the same picture.
  const QImage sharp = HeatLayer().render({{49, 100}}, layout, size, 2);
  EXPECT_EQ(sharp.size(), QSize(1200, 452));
  EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
  EXPECT_GT(sharp.pixelColor((space.center() * 2).toPoint()).alpha(), 100);
}

}  // namespace
