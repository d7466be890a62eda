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

// A cap's fill at rest, copied from its image, paints the very pixels that
// drawing its rounded rectangle there paints, wherever it lies within a pixel
// and at any pixel ratio.
TEST(CapSpriteTest, ACopiedFillPaintsWhatDrawingItPaints) {
  for (double dpr : {1.0, 2.0}) {
    for (QPointF at : {QPointF(10, 12), QPointF(10.3, 12.75), QPointF(11.5, 9.125)}) {
      const QRectF cap(at, QSizeF(49.6, 49.6));
      const QColor fill = accentAt(0.37);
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
        p.translate(3, -2);  // the fill lands where it was drawn for, whatever the transform
        const QRectF device(cap.topLeft() * dpr, cap.size() * dpr);
        const CapFill cached(device, 6 * dpr, dpr, fill);
        EXPECT_TRUE(cached.matches(device, 6 * dpr, fill));
        EXPECT_FALSE(cached.matches(device.translated(0.5, 0), 6 * dpr, fill));
        cached.paint(p);
      }
      EXPECT_EQ(drawn, copied) << "pixel ratio " << dpr << " at " << at.x() << ", " << at.y();
    }
  }
}
