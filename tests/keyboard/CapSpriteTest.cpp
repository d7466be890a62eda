#include "keyboard/CapSprite.h"

#include <QFont>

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
