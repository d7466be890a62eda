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

// A glow stands for another only when no pixel would change to the eye.
TEST(HeatLayerTest, SameGlowOnlyWhenNothingVisibleMoves) {
  const std::vector<heatmap::HeatBlob> shown = {
      {0, QPointF(20, 20), 40, heatmap::heatColor(0.3), 0.3},
      {49, QPointF(200, 60), 60, heatmap::heatColor(1), 1}};
  struct Case {
    const char* what;
    std::vector<heatmap::HeatBlob> other;
    bool same;
  };
  auto with = [&](auto change) {
    std::vector<heatmap::HeatBlob> v = shown;
    change(v);
    return v;
  };
  const Case cases[] = {
      {"identical", shown, true},
      {"radius within 1/512", with([](auto& v) { v[1].radius += 60.0 / 600; }), true},
      {"radius beyond 1/512", with([](auto& v) { v[1].radius += 60.0 / 400; }), false},
      {"colour equal to 8 bits",
       with([](auto& v) { v[0].colour = heatmap::heatColor(0.3 + 1e-6); }), true},
      {"colour one level off", with([](auto& v) { v[0].colour = heatmap::heatColor(0.32); }), false},
      {"another centre", with([](auto& v) { v[0].centre += QPointF(1, 0); }), false},
      {"another key", with([](auto& v) { v[0].code = 1; }), false},
      {"swapped order", with([](auto& v) { std::swap(v[0], v[1]); }), false},
      {"one more key", with([](auto& v) { v.push_back(v[0]); }), false},
      {"none", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameGlow(shown, c.other), c.same) << c.what;
  EXPECT_TRUE(sameGlow({}, {}));
}

}  // namespace
