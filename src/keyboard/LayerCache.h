// LayerCache: one layer of a view kept as an image, so that a repaint copies
// pixels instead of drawing the layer again. The image is aligned to the
// device pixels the view is painted on (the same scale and the same fraction
// of a pixel in its offset), which makes the copy the pixels that drawing
// the layer straight onto the view would give, up to one level of rounding;
// only the parts invalidated since the last repair are drawn again.
// Transparent where the layer draws nothing.
//
// Units: view points for everything passed in and out; the dirty parts are
// kept in whole device pixels. Needs no display.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <functional>

class QPainter;

class LayerCache {
 public:
  // Draws the layer's content inside `dirty` (view points). The painter is in
  // view points, clipped to the part being drawn again, which is cleared.
  using Draw = std::function<void(QPainter& p, const QRectF& dirty)>;

  // Makes the image cover `rect` (view points) for painting through a
  // painter whose deviceTransform() is `toDevice` (a scale, the device pixel
  // ratio, and a translation). A change of the rect, the scale or the
  // fraction of a pixel in the translation starts over with everything
  // dirty; whole pixels of translation change nothing.
  void fit(const QRectF& rect, const QTransform& toDevice);
  // Marks `r` (view points) to be drawn again at the next repair.
  void invalidate(const QRectF& r);
  void invalidateAll();
  // Draws every dirty part again, each on its own.
  void repair(const Draw& draw);
  // Paints the part of the image under `exposed` (view points; whole device
  // pixels around it) at its place through `p`, a painter in view points
  // with the transform last fitted (up to whole pixels of translation). A
  // repaint of one cap copies that cap's pixels, not the whole layer. Parts
  // dirty since the last repair still show what was there before.
  void paint(QPainter& p, const QRectF& exposed) const;

 private:
  // The image pixels that `r` (view points) covers, whole, inside the image.
  QRect pixelsUnder(const QRectF& r) const;

  QImage image_;     // carries the pixel ratio; null when the rect is empty
  QRectF rect_;
  double dpr_ = 0;
  QPointF phase_;    // the fraction of a pixel in the translation, 0 ≤ x, y < 1
  QPoint origin_;    // the image's top-left in device pixels, less the translation's whole pixels
  QRegion dirty_;    // image pixels
};
