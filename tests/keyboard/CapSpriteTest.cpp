#include "keyboard/CapSprite.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QColor accentAt(double alpha) {
  QColor c(10, 132, 255);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// A sprite serves every look that paints the same pixels: with a period of
// hundreds of thousands of presses each key press moves a cap's tint by far
// less than one level, and a sprite drawn again on every press would cost
// each press two cap drawings.
TEST(CapSpriteTest, MatchesLooksThatPaintTheSamePixels) {
  const QSizeF size(49.5, 49.5);
  const CapSprite sprite(size, 1, 1.0, {accentAt(0.5), Qt::white}, QColor(242, 242, 242, 230),
                         QFont(), QStringLiteral("A"));
  struct Case {
    const char* what;
    CapSpriteLook look;
    bool matches;
  } cases[] = {
      {"the same look", {accentAt(0.5), Qt::white}, true},
      {"a tint below one level apart", {accentAt(0.5015), Qt::white}, true},
      {"a tint one level apart", {accentAt(0.5 + 1.0 / 255), Qt::white}, false},
      {"another label colour", {accentAt(0.5), Qt::black}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sprite.matches(size, 1, 1.0, c.look), c.matches) << c.what;
  EXPECT_FALSE(sprite.matches(QSizeF(50, 50), 1, 1.0, {accentAt(0.5), Qt::white}));
}

}  // namespace

// A cap's shape at rest, rasterized once, paints in any fill the very pixels
// that drawing its rounded rectangle there paints, wherever it lies within a
// pixel and at any pixel ratio.
TEST(CapSpriteTest, AShapeRasterizedOncePaintsWhatDrawingItPaints) {
  for (double dpr : {1.0, 2.0}) {
    for (QPointF at : {QPointF(10, 12), QPointF(10.3, 12.75), QPointF(11.5, 9.125)}) {
      const QRectF cap(at, QSizeF(49.6, 49.6));
      const QRectF device(cap.topLeft() * dpr, cap.size() * dpr);
      const CapFill shape(device, 6 * dpr, dpr);
      EXPECT_TRUE(shape.matches(device, 6 * dpr));
      EXPECT_FALSE(shape.matches(device.translated(0.5, 0), 6 * dpr));
      // Tints as the counts give them: any opacity, premultiplied by the
      // rasterizer from sixteen bits a channel.
      for (const QColor& fill : {accentAt(0.37), accentAt(0.072), accentAt(0.018), accentAt(1),
                                 QColor(242, 242, 242, 15)}) {
        auto canvas = [&] {
          QImage image(QSize(80, 80) * dpr, QImage::Format_ARGB32_Premultiplied);
          image.setDevicePixelRatio(dpr);
          image.fill(QColor(30, 30, 30));
          return image;
        };
        QImage drawn = canvas(), copied = canvas();
        {
          QPainter p(&drawn);
          p.setRenderHint(QPainter::Antialiasing);
          p.setPen(Qt::NoPen);
          p.setBrush(fill);
          p.drawRoundedRect(cap, 6, 6);
        }
        {
          QPainter p(&copied);
          p.translate(3, -2);  // it lands where it was made for, whatever the transform
          shape.paint(p, fill);
        }
        EXPECT_EQ(drawn, copied) << "pixel ratio " << dpr << " at " << at.x() << ", " << at.y()
                                 << ", fill alpha " << fill.alpha();
      }
    }
  }
}
