/*
 * Renders the heat map's glow into an image of the keyboard area. render sizes a transparent image
 * to the area in device pixels and returns it empty when there is nothing to show. Otherwise it
 * draws one gradient circle per blob on a coarse grid, blurs that grid, scales it up onto the
 * image, and cuts the result to the key shapes with keyMask. The mask is the only state kept
 * between calls, and it is rebuilt only when the layout, area size or pixel ratio changes.
 */
#include "keyboard/HeatLayer.h"

#include "keyboard/Blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

QPainterPath capShape(const QRectF& r) {
  QPainterPath path;
  path.addRoundedRect(r, heatmap::kCornerRadius, heatmap::kCornerRadius);
  return path;
}

// The four-iterator form returns false when the lengths differ. The radius tolerance is taken from
// a's blob: a radius of 51.2 allows 0.1.
bool sameGlow(const std::vector<heatmap::HeatBlob>& a,
              const std::vector<heatmap::HeatBlob>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const heatmap::HeatBlob& x, const heatmap::HeatBlob& y) {
                      return x.code == y.code && x.centre == y.centre &&
                             x.colour.rgba() == y.colour.rgba() &&
                             std::abs(x.radius - y.radius) <= x.radius / 512;
                    });
}

const QImage& HeatLayer::keyMask(KeyboardLayout layout, const QSizeF& areaSize,
                                 double dpr) {
  // mask_ starts null, so the first call always builds.
  if (!mask_.isNull() && maskLayout_ == layout && maskSize_ == areaSize &&
      maskRatio_ == dpr)
    return mask_;
  // Rounded up exactly as render rounds its own image, so the mask and the heat image have the
  // same pixel size: 100.3 points at ratio 2 gives 201 pixels.
  const QSize pixels(static_cast<int>(std::ceil(areaSize.width() * dpr)),
                     static_cast<int>(std::ceil(areaSize.height() * dpr)));
  mask_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  mask_.setDevicePixelRatio(dpr);
  mask_.fill(Qt::transparent);
  QPainter m(&mask_);
  m.setRenderHint(QPainter::Antialiasing);
  m.setPen(Qt::NoPen);
  // Only the alpha matters, since the mask is used solely for DestinationIn.
  m.setBrush(Qt::white);
  const double u = heatmap::unit(areaSize.width(), layout);
  for (const KeyCap& cap : layout.caps()) m.drawPath(capShape(heatmap::capRect(cap, u)));
  maskLayout_ = layout;
  maskSize_ = areaSize;
  maskRatio_ = dpr;
  return mask_;
}

QImage HeatLayer::render(const heatmap::KeyCounts& counts, KeyboardLayout layout,
                         const QSizeF& areaSize, double devicePixelRatio) {
  const QSize pixels(static_cast<int>(std::ceil(areaSize.width() * devicePixelRatio)),
                     static_cast<int>(std::ceil(areaSize.height() * devicePixelRatio)));
  // An area with no pixels gives a null image, not a transparent one.
  if (pixels.isEmpty()) return {};
  QImage heat(pixels, QImage::Format_ARGB32_Premultiplied);
  heat.setDevicePixelRatio(devicePixelRatio);
  heat.fill(Qt::transparent);

  const double u = heatmap::unit(areaSize.width(), layout);
  const auto blobs = heatmap::heatBlobs(counts, layout, u);
  // With no pressed cap the image stays fully transparent, and both the blur and the mask are
  // skipped.
  if (blobs.empty()) return heat;

  // The blur leaves nothing finer than its radius, so the glow is drawn and
  // blurred on a coarse grid (kBlurPixels pixels per blur radius) and then
  // scaled up smoothly: the same picture at a small fraction of the cost.
  constexpr double kBlurPixels = 3;
  // 3 / 12 = 0.25 pixels per point, so a 640-point-wide area gives ceil(160) + 2 = 162 coarse
  // pixels.
  const double coarse = kBlurPixels / heatmap::kBlurRadius;  // pixels per point
  const QSize small(std::max(1, static_cast<int>(std::ceil(areaSize.width() * coarse))) + 2,
                    std::max(1, static_cast<int>(std::ceil(areaSize.height() * coarse))) + 2);
  QImage glow(small, QImage::Format_ARGB32_Premultiplied);
  glow.fill(Qt::transparent);
  {
    QPainter p(&glow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(coarse, coarse);
    for (const heatmap::HeatBlob& b : blobs) {
      QColor inner = b.colour, outer = b.colour;
      // Fully saturated colour is never reached: the centre is at 0.95 alpha and the edge at the
      // radius is clear.
      inner.setAlphaF(0.95f);
      outer.setAlphaF(0.0f);
      QRadialGradient g(b.centre, b.radius);
      g.setColorAt(0, inner);
      g.setColorAt(1, outer);
      p.setBrush(g);
      p.drawEllipse(b.centre, b.radius, b.radius);
    }
  }
  // Three coarse pixels at four points each make the blur span kBlurRadius, 12 points.
  gaussianBlur(glow, kBlurPixels);

  QPainter p(&heat);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The target is in points because heat carries the pixel ratio. The 162-pixel example maps to
  // 648 points, so the two extra pixels land past the image's edge.
  p.drawImage(QRectF(0, 0, small.width() / coarse, small.height() / coarse), glow);
  // Keep the glow only inside the key shapes (antialiased edges).
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  // DestinationIn keeps each heat pixel scaled by the mask's alpha. The mask has heat's size and
  // ratio, so drawing it at the origin lines the two up.
  p.drawImage(QPointF(0, 0), keyMask(layout, areaSize, devicePixelRatio));
  return heat;
}
