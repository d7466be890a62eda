// HeatLayer: the glow of heatmap mode as an image of the keyboard area — one
// radial-gradient circle per pressed cap of the layout (coolest first, so the
// hottest lies on top), blurred by 12 points and then cut to the key shapes,
// so the glow shows only inside keys. Drawn without a display; the Keyboard
// view keeps the last image and paints it at 0.85 opacity under the caps.
#pragma once

#include "keyboard/HeatMapGeometry.h"

#include <QImage>
#include <QPainterPath>
#include <QSizeF>

#include <vector>

class HeatLayer {
 public:
  // `areaSize` in points; the image has `devicePixelRatio` pixels per point
  // and carries that ratio. Transparent where no key glows.
  QImage render(const heatmap::KeyCounts& counts, KeyboardLayout layout,
                const QSizeF& areaSize, double devicePixelRatio);

 private:
  // The key shapes, opaque inside. Kept for the last keyboard and size: the
  // glow changes with every key press, the keyboard rarely.
  const QImage& keyMask(KeyboardLayout layout, const QSizeF& areaSize, double dpr);

  QImage mask_;
  KeyboardLayout maskLayout_;
  QSizeF maskSize_;
  double maskRatio_ = 0;
};

// Whether two glows render alike to the eye, so a built image may stand for
// the other: the same keys in the same order, each colour equal to 8 bits a
// channel and each radius within 1/512 of itself (a gradient of at most 242
// alpha levels then moves under half a level, before the blur spreads it).
bool sameGlow(const std::vector<heatmap::HeatBlob>& a,
              const std::vector<heatmap::HeatBlob>& b);

// The rounded-rectangle outline of a cap, as every layer draws it.
QPainterPath capShape(const QRectF& r);
