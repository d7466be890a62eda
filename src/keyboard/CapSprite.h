// CapSprite: one key cap drawn once into an image, for the frames of its
// press animation (CapFill, below, keeps a cap's fill at rest likewise). A
// frame then scales and fades cached pixels (one transformed blit a scan
// line) instead of rasterizing the antialiased rounded rectangles and the
// label again; Qt's raster engine hands the span
// filling of a shape taller than about a hundred scan lines to its thread
// pool and wakes those threads from the main thread, which costs the main
// thread more than the drawing itself.
//
// A sprite is valid for one face size, pixel ratio and look; the owner makes
// a new one when any of them changes. Units: points; the image carries the
// pixel ratio. Needs no display.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// Runs `draw` once for each horizontal band of `area` (points) at most 48
// device pixels high, with the painter clipped to the band: a fill of an
// antialiased shape then stays under the size that the raster engine
// splits across its thread pool. For shapes; text is drawn once, unbanded.
void paintInBands(QPainter& p, const QRectF& area, double dpr, const std::function<void()>& draw);

struct CapSpriteLook {
  QColor fill;     // the cap's fill at rest
  QColor label;    // the label's colour at rest
  // Looks are the same when they paint the same pixels: the raster engine
  // fills with the colour premultiplied to 8 bits a channel.
  bool operator==(const CapSpriteLook& o) const {
    return pixel(fill) == pixel(o.fill) && pixel(label) == pixel(o.label);
  }
  static QRgb pixel(const QColor& c) { return qPremultiply(c.rgba64()).toArgb32(); }
};

// CapFill: a cap's shape at rest, rasterized once (its coverage, at the
// cap's own place within a device pixel) and painted in any fill pixel for
// pixel as drawing the antialiased rounded rectangle there paints it. A new
// maximum repaints the tints of many caps at once; colouring and copying the
// shape costs a small part of rasterizing it again. Valid for one rectangle
// in device pixels (its place included) and radius.
class CapFill {
 public:
  CapFill() = default;
  // `device`: the cap's rectangle in the widget's device pixels (pixel
  // ratio `dpr`); `radius` likewise.
  CapFill(const QRectF& device, double radius, double dpr);

  bool matches(const QRectF& device, double radius) const {
    return !shape_.isNull() && device == device_ && radius == radius_;
  }

  // Paints the shape filled with `fill` where it was made for in the
  // widget, whatever the painter's transform (clipped as the painter is).
  void paint(QPainter& p, const QColor& fill) const;

 private:
  QRectF device_;
  double radius_ = 0;
  double dpr_ = 1;
  QImage shape_;  // the coverage, one byte a device pixel
  QPoint at_;     // its top-left, in the widget's device pixels
};

class CapSprite {
 public:
  CapSprite() = default;
  // Draws the cap of `size` with `margin` points of room on every side (for
  // antialiasing and a label taller than the cap): `rest` as the cap looks
  // up, `down` as it looks fully pressed (the fill under the pressed
  // overlay, the label in black).
  CapSprite(QSizeF size, double margin, double dpr, const CapSpriteLook& look,
            const QColor& pressedOverlay, const QFont& font, const QString& label);

  bool matches(QSizeF size, double margin, double dpr, const CapSpriteLook& look) const {
    return !rest_.isNull() && size == size_ && margin == margin_ && dpr == dpr_ && look == look_;
  }

  // Paints the cap with its rectangle at `rect`, pressed by `amount` (0 up,
  // 1 down): the rest image, then the pressed one at opacity `amount`. The
  // painter's transform carries the press scale.
  void paint(QPainter& p, const QRectF& rect, double amount) const;

 private:
  QSizeF size_;
  double margin_ = 0;
  double dpr_ = 0;
  CapSpriteLook look_;
  QImage rest_, down_;
};
