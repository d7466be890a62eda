#include "keyboard/CapSprite.h"

#include "keyboard/HeatMapGeometry.h"

#include <QPainter>

#include <cmath>

namespace {

QImage drawCap(QSizeF size, double margin, double dpr, const QColor& fill,
               const QColor* overlay, const QFont& font, const QString& label,
               const QColor& labelColor) {
  const QSizeF outer(size.width() + 2 * margin, size.height() + 2 * margin);
  QImage image(QSize(int(std::ceil(outer.width() * dpr)), int(std::ceil(outer.height() * dpr))),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(QPointF(margin, margin), size);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, heatmap::kCornerRadius, heatmap::kCornerRadius);
  if (overlay) {
    p.setBrush(*overlay);
    p.drawRoundedRect(r, heatmap::kCornerRadius, heatmap::kCornerRadius);
  }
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
  const QRectF target(rect.topLeft() - QPointF(margin_, margin_),
                      QSizeF(rest_.width() / dpr_, rest_.height() / dpr_));
  // The image's own edges lie in its transparent margin: no antialiasing is
  // needed, so each scan line is one span. Drawn in bands of a few dozen
  // scan lines, each fill stays below the size that the raster engine
  // splits across its thread pool.
  constexpr double kBandPixels = 48;
  const double band = kBandPixels / dpr_;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double opacity = p.opacity();
  for (double y = target.top(); y < target.bottom(); y += band) {
    p.save();
    p.setClipRect(QRectF(target.left(), y, target.width(), std::min(band, target.bottom() - y)),
                  Qt::IntersectClip);
    p.setOpacity(opacity);
    p.drawImage(target, rest_);
    if (amount > 0) {
      p.setOpacity(opacity * std::min(amount, 1.0));
      p.drawImage(target, down_);
    }
    p.restore();
  }
  p.restore();
}
