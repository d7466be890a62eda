#include "keyboard/HeatLayer.h"

#include "keyboard/Blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

QPainterPath capShape(const QRectF& r) {
  QPainterPath path;
  path.addRoundedRect(r, heatmap::kCornerRadius, heatmap::kCornerRadius);
  return path;
}

QImage renderHeatLayer(const heatmap::KeyCounts& counts, KeyboardLayout layout,
                       const QSizeF& areaSize, double devicePixelRatio) {
  const QSize pixels(static_cast<int>(std::ceil(areaSize.width() * devicePixelRatio)),
                     static_cast<int>(std::ceil(areaSize.height() * devicePixelRatio)));
  if (pixels.isEmpty()) return {};
  QImage heat(pixels, QImage::Format_ARGB32_Premultiplied);
  heat.setDevicePixelRatio(devicePixelRatio);
  heat.fill(Qt::transparent);

  const double u = heatmap::unit(areaSize.width(), layout);
  const auto blobs = heatmap::heatBlobs(counts, layout, u);
  if (blobs.empty()) return heat;
  {
    QPainter p(&heat);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const heatmap::HeatBlob& b : blobs) {
      QColor inner = b.colour, outer = b.colour;
      inner.setAlphaF(0.95f);
      outer.setAlphaF(0.0f);
      QRadialGradient g(b.centre, b.radius);
      g.setColorAt(0, inner);
      g.setColorAt(1, outer);
      p.setBrush(g);
      p.drawEllipse(b.centre, b.radius, b.radius);
    }
  }
  gaussianBlur(heat, heatmap::kBlurRadius * devicePixelRatio);

  // Keep the glow only inside the key shapes (antialiased edges).
  QPainter p(&heat);
  p.setRenderHint(QPainter::Antialiasing);
  QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
  mask.setDevicePixelRatio(devicePixelRatio);
  mask.fill(Qt::transparent);
  {
    QPainter m(&mask);
    m.setRenderHint(QPainter::Antialiasing);
    m.setPen(Qt::NoPen);
    m.setBrush(Qt::white);
    for (const KeyCap& cap : layout.caps()) m.drawPath(capShape(heatmap::capRect(cap, u)));
  }
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(QPointF(0, 0), mask);
  return heat;
}
