// Keyboard: the heat map drawing — the chosen layout scaled into the space
// it is given, with the period's key presses shown as an accent tint (usage)
// or a blurred heat glow (heatmap), the keys held down right now lit and
// shrunk, a ring and a count label on the key under the pointer, and below
// it the details line (hovered key or most used keys, the heat legend, the
// hand split).
//
// Inputs: the period's key counts (the `keys` of the scope's total Day, set
// by the owner), the layout, the mode, and a LiveKeys. It repaints (through
// update(), so changes coalesce) only what changes in a way that shows: a
// cap is drawn again only when its look changes (tint, label colour, press,
// hover), the frames of a press animation scale and fade the cap's cached
// sprite, a cap at rest fills its shape rasterized once, and the widget is
// opaque, so a frame paints that cap alone; the
// heat image is rebuilt, at the next paint, only when the glow would look
// different. Off screen it
// ignores LiveKeys and shows the keys down at rest when shown again. Main
// thread only.
#pragma once

#include "keyboard/CapSprite.h"
#include "keyboard/HeatLayer.h"
#include "keyboard/HeatMapDetails.h"
#include "keyboard/HeatMapGeometry.h"
#include "keyboard/KeyboardLayout.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <vector>

class LiveKeys;

class Keyboard : public QWidget {
  Q_OBJECT
 public:
  explicit Keyboard(LiveKeys& live, QWidget* parent = nullptr);

  void setCounts(const heatmap::KeyCounts& counts);
  void setKeyboardLayout(KeyboardLayout layout);
  void setHeatmap(bool heatmap);

  const heatmap::KeyCounts& counts() const { return counts_; }
  KeyboardLayout keyboardLayout() const { return layout_; }
  bool heatmap() const { return heatmap_; }

  // The key under the pointer, kept when the layout changes under it.
  std::optional<KeyCode> hovered() const { return hovered_; }
  struct Tooltip {
    QString text;
    QRectF rect;  // widget coordinates
  };
  // The count label of the hovered key; none when the layout lacks the key.
  std::optional<Tooltip> tooltip() const;
  // The left part of the details line, and the hand split on its right.
  std::vector<heatmap::Segment> details() const;
  std::optional<QString> handSplitText() const { return handSplit_; }

  // The keyboard area and a cap's rectangle, in widget coordinates.
  QRectF keyboardArea() const;
  std::optional<QRectF> capRect(KeyCode code) const;
  // 0.93 for a key held down, 1 for one up, in between while animating.
  double capScale(KeyCode code) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  // Animation of one key between up (0) and down (1).
  struct Press {
    double from = 0, to = 0;
    qint64 startMs = 0;
    int durationMs = 0;
    double drawn = 0;  // the amount last sent to the screen
  };

  // What a cap at rest shows of the counts and the mode: its fill as the
  // premultiplied pixel it paints, and its label colour.
  struct CapLook {
    QRgb fill = 0;
    heatmap::LabelTone tone = heatmap::LabelTone::secondary;
    bool operator==(const CapLook&) const = default;
  };

  void liveKeysChanged();
  void deriveFromCounts();
  // Recomputes every cap's look and redraws the caps whose look changed.
  void restyleCaps();
  // Drops the heat image when the glow of the counts would look different.
  void reviewGlow();
  // A cap's rectangle with the room its drawing may take around it.
  std::optional<QRectF> capInk(KeyCode code) const;
  void repaintCap(KeyCode code);
  QRectF detailsLine() const;
  void pointerAt(std::optional<QPointF> pos);
  std::optional<KeyCode> capAt(QPointF pos) const;
  bool layoutHas(KeyCode code) const;
  double pressAmount(KeyCode code) const;
  bool animating() const;

  void updateAnimatingCaps();
  // Asks the shared frame clock for the next animation frame.
  void requestFrame();
  // What a cap shows that follows from the layout and the area's size alone.
  struct CapFace {
    QRectF rect;  // area coordinates
    QFont font;   // the label size, smaller for a label too wide for the cap
    QString label;  // cut short when even the smaller size overflows
  };

  // Room a cap's drawing may take beyond its rectangle (antialiasing, and a
  // label taller than a small cap), in points.
  double inkMargin() const;
  // Rebuilds faces_ when the layout or the area's size changed.
  void refreshFaces();
  void paintCaps(QPainter& p, const QRegion& exposed) const;
  // `pressed`: 0 up, 1 down, in between while moving.
  void paintCap(QPainter& p, KeyCode code, const CapFace& face, double pressed) const;
  void paintTooltip(QPainter& p) const;
  void paintDetails(QPainter& p, const QRectF& line) const;

  LiveKeys& live_;
  heatmap::KeyCounts counts_;
  KeyboardLayout layout_ = KeyboardLayout::macbook;
  bool heatmap_ = false;
  std::optional<KeyCode> hovered_;
  std::optional<KeyCode> under_;  // the cap the pointer was last seen in

  // Derived from counts and layout.
  double scale_ = 1;
  std::vector<KeyCode> ranking_;
  std::optional<QString> handSplit_;
  std::vector<CapLook> looks_;  // per cap, in the layout's order
  std::vector<CapFace> faces_;  // per cap, in the layout's order
  QSizeF facesSize_;
  KeyboardLayout facesLayout_;
  double facesMargin_ = 1;  // inkMargin() for the faces
  HeatLayer heatLayer_;
  QImage heatImage_;  // built on demand, dropped when inputs change
  std::vector<heatmap::HeatBlob> glow_;  // what heatImage_ shows

  std::map<KeyCode, Press> presses_;
  // The caps pressed so far, drawn once for their animation frames.
  mutable std::map<KeyCode, CapSprite> sprites_;
  // The shapes of the caps at rest, rasterized once per place.
  mutable std::map<KeyCode, CapFill> fills_;
  QElapsedTimer clock_;
  qint64 lastFrameMs_ = 0;  // when animating caps were last repainted
  bool liveStale_ = false;  // LiveKeys changed while off screen
};
