#include "keyboard/LayerCache.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

void LayerCache::fit(const QRectF& rect, const QTransform& toDevice) {
  const double dpr = toDevice.m11();
  const QPointF phase(toDevice.dx() - std::floor(toDevice.dx()),
                      toDevice.dy() - std::floor(toDevice.dy()));
  if (rect == rect_ && dpr == dpr_ && phase == phase_) return;
  rect_ = rect;
  dpr_ = dpr;
  phase_ = phase;
  // Whole device pixels around the rect: the layer keeps its sub-pixel
  // offset inside the image, so its antialiased edges fall as they would on
  // the view.
  origin_ = QPoint(static_cast<int>(std::floor(rect.left() * dpr + phase.x())),
                   static_cast<int>(std::floor(rect.top() * dpr + phase.y())));
  const QPoint end(static_cast<int>(std::ceil(rect.right() * dpr + phase.x())),
                   static_cast<int>(std::ceil(rect.bottom() * dpr + phase.y())));
  const QSize size(end.x() - origin_.x(), end.y() - origin_.y());
  if (rect.isEmpty() || size.isEmpty()) {
    image_ = QImage();
    dirty_ = QRegion();
    return;
  }
  image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(dpr);
  image_.fill(Qt::transparent);
  invalidateAll();
}

QRect LayerCache::pixelsUnder(const QRectF& r) const {
  const QRectF pixels(r.left() * dpr_ + phase_.x() - origin_.x(),
                      r.top() * dpr_ + phase_.y() - origin_.y(),
                      r.width() * dpr_, r.height() * dpr_);
  return pixels.toAlignedRect() & image_.rect();
}

void LayerCache::invalidate(const QRectF& r) {
  if (image_.isNull()) return;
  dirty_ += pixelsUnder(r);
}

void LayerCache::invalidateAll() {
  if (!image_.isNull()) dirty_ = QRegion(image_.rect());
}

void LayerCache::repair(const Draw& draw) {
  if (dirty_.isEmpty()) return;
  // Painted in image pixels: the clip and the clearing are whole pixels
  // whatever the ratio, then scaled to view points for `draw`.
  image_.setDevicePixelRatio(1);
  {
    QPainter p(&image_);
    for (const QRect& part : dirty_) {
      p.resetTransform();
      p.setClipRect(part);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(part, Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      p.translate(phase_ - QPointF(origin_));
      p.scale(dpr_, dpr_);
      const QRectF view((part.left() + origin_.x() - phase_.x()) / dpr_,
                        (part.top() + origin_.y() - phase_.y()) / dpr_, part.width() / dpr_,
                        part.height() / dpr_);
      draw(p, view);
    }
  }
  image_.setDevicePixelRatio(dpr_);
  dirty_ = QRegion();
}

void LayerCache::paint(QPainter& p, const QRectF& exposed) const {
  if (image_.isNull()) return;
  // Only the exposed pixels: a copy of a tall image is split across the
  // raster engine's thread pool, whose wake-ups cost the main thread more
  // than the few pixels of a cap.
  const QRect part = pixelsUnder(exposed);
  if (part.isEmpty()) return;
  // The part's top-left pixel, in the device pixels of `p`, back in view points.
  const QTransform& t = p.deviceTransform();
  const QPointF device(origin_.x() + part.left() + std::floor(t.dx()),
                       origin_.y() + part.top() + std::floor(t.dy()));
  p.drawImage(QPointF((device.x() - t.dx()) / dpr_, (device.y() - t.dy()) / dpr_), image_,
              QRectF(part));
}
