// LayerCache: one layer of a view kept as an image, so that a repaint copies
// pixels instead of drawing the layer again. The image is aligned to the
// view's device pixels, which makes the copy the very pixels that drawing the
// layer straight onto the view would give; only the parts invalidated since
// the last repair are drawn again. Transparent where the layer draws nothing.
//
// Units: view points for everything passed in and out; the dirty parts are
// kept in whole device pixels. Needs no display.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QRegion>

#include <functional>

class QPainter;

class LayerCache {
 public:
  // Draws the layer's content inside `dirty` (view points). The painter is in
  // view points, clipped to the part being drawn again, which is cleared.
  using Draw = std::function<void(QPainter& p, const QRectF& dirty)>;

  // Makes the image cover `rect` (view points) at `dpr` device pixels per
  // point. A change of either starts over with everything dirty.
  void fit(const QRectF& rect, double dpr);
  // Marks `r` (view points) to be drawn again at the next repair.
  void invalidate(const QRectF& r);
  void invalidateAll();
  // Draws every dirty part again, each on its own.
  void repair(const Draw& draw);
  // Paints the image at its place through `p`, a painter in view points on a
  // device of the fitted pixel ratio.
  void paint(QPainter& p) const;

 private:
  QImage image_;     // carries the pixel ratio; null when the rect is empty
  QRectF rect_;
  double dpr_ = 0;
  QPoint origin_;    // the image's top-left in the view's device pixels
  QRegion dirty_;    // image pixels
};
