/*
 * paintInBands repeats a draw call once per horizontal band of about 48 device pixels, each
 * clipped to its band. CapSprite renders two images of a key cap when it is built: one at rest,
 * and one with the pressed overlay and a black label, each with a transparent margin. paint draws
 * the rest image and blends the pressed one over it by amount. CapFill renders a rounded
 * rectangle's coverage once into an alpha mask in device pixels; paint tints it with any colour
 * and draws it with no world transform.
 */
#include "keyboard/CapSprite.h"

#include "keyboard/HeatMapGeometry.h"

#include <QPainter>

#include <cmath>

void paintInBands(QPainter& p, const QRectF& area, double dpr,
                  const std::function<void()>& draw) {
  constexpr double kBandPixels = 48;
  // The band is in logical units: at dpr 2 it is 24 units, 48 device pixels.
  const double band = kBandPixels / dpr;
  for (double y = area.top(); y < area.bottom(); y += band) {
    // save and restore keep each band's clip from narrowing the next band's.
    p.save();
    // The last band is cut at the area's bottom, and IntersectClip keeps any clip the caller
    // already set.
    p.setClipRect(QRectF(area.left(), y, area.width(), std::min(band, area.bottom() - y)),
                  Qt::IntersectClip);
    draw();
    p.restore();
  }
}

namespace {

QImage drawCap(QSizeF size, double margin, double dpr, const QColor& fill,
               const QColor* overlay, const QFont& font, const QString& label,
               const QColor& labelColor) {
  const QSizeF outer(size.width() + 2 * margin, size.height() + 2 * margin);
  // Rounded up: size 40 × 40, margin 3 and dpr 1.5 give 46 × 1.5 = 69 pixels a side.
  QImage image(QSize(int(std::ceil(outer.width() * dpr)), int(std::ceil(outer.height() * dpr))),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(QPointF(margin, margin), size);
  p.setPen(Qt::NoPen);
  // The clip area is grown by a pixel so the antialiased edge of the rounded rectangle is not cut.
  paintInBands(p, r.adjusted(-1, -1, 1, 1), dpr, [&] {
    p.setBrush(fill);
    p.drawRoundedRect(r, heatmap::kCornerRadius, heatmap::kCornerRadius);
    if (overlay) {
      p.setBrush(*overlay);
      p.drawRoundedRect(r, heatmap::kCornerRadius, heatmap::kCornerRadius);
    }
  });
  if (!label.isEmpty()) {
    p.setFont(font);
    p.setPen(labelColor);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, label);
  }
  return image;
}

}  // namespace

CapSprite::CapSprite(QSizeF size, double margin, double dpr, const CapSpriteLook& look,
                     const QColor& pressedOverlay, const QFont& font, const QString& label)
    : size_(size), margin_(margin), dpr_(dpr), look_(look) {
  rest_ = drawCap(size, margin, dpr, look.fill, nullptr, font, label, look.label);
  down_ = drawCap(size, margin, dpr, look.fill, &pressedOverlay, font, label, Qt::black);
}

void CapSprite::paint(QPainter& p, const QRectF& rect, double amount) const {
  // The target starts at the margin's outer corner, so rect is the cap's body; its size is the
  // image's pixels over dpr_.
  const QRectF target(rect.topLeft() - QPointF(margin_, margin_),
                      QSizeF(rest_.width() / dpr_, rest_.height() / dpr_));
  // The image's own edges lie in its transparent margin: no antialiasing is
  // needed, so each scan line is one span.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Read once, because each band sets the opacity again after the pressed layer has changed it.
  const double opacity = p.opacity();
  paintInBands(p, target, dpr_, [&] {
    p.setOpacity(opacity);
    p.drawImage(target, rest_);
    if (amount > 0) {
      // amount is capped at 1, and the rest image is drawn under the pressed image in every case.
      p.setOpacity(opacity * std::min(amount, 1.0));
      p.drawImage(target, down_);
    }
  });
  p.restore();
}

CapFill::CapFill(const QRectF& device, double radius, double dpr)
    : device_(device), radius_(radius) {
  // Room for the antialiased edge around the rectangle's pixels.
  at_ = QPoint(int(std::floor(device.left())) - 1, int(std::floor(device.top())) - 1);
  // Example: device left 10.3 and right 50.6 give at_.x() 9 and end 52, a mask 43 pixels wide.
  const QPoint end(int(std::ceil(device.right())) + 1, int(std::ceil(device.bottom())) + 1);
  shape_ = QImage(QSize(end.x() - at_.x(), end.y() - at_.y()), QImage::Format_Alpha8);
  shape_.fill(Qt::transparent);
  {
    QPainter p(&shape_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = device.translated(-at_);
    // A ratio of 1, since the mask is drawn in device pixels.
    paintInBands(p, r.adjusted(-1, -1, 1, 1), 1, [&] {
      p.setBrush(Qt::black);
      p.drawRoundedRect(r, radius, radius);
    });
  }
  dpr_ = dpr;
}

void CapFill::paint(QPainter& p, const QColor& fill) const {
  // The fill through the coverage: as the rasterizer blends a fill by its
  // coverage, then laid over what is there.
  QImage filled(shape_.size(), QImage::Format_ARGB32_Premultiplied);
  filled.fill(CapSpriteLook::pixel(fill));  // premultiplied as the rasterizer does
  {
    QPainter q(&filled);
    // DestinationIn keeps the fill only where the mask has coverage, scaled by that coverage.
    q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    q.drawImage(0, 0, shape_);
  }
  filled.setDevicePixelRatio(dpr_);  // made in device pixels, copied 1:1
  p.save();
  // The identity transform places the device-pixel image without scaling; the position is divided
  // by dpr_ because the image carries that ratio.
  p.setWorldTransform(QTransform());
  p.drawImage(QPointF(at_) / dpr_, filled);
  p.restore();
}
