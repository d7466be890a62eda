// HeatMapGeometry: the numbers behind the keyboard heat map, computed from
// the period's key counts and the size of the drawing alone — scale,
// intensities, key rectangles, colours, the tooltip's place, the ranking and
// the hand split. No widgets; the Keyboard view only draws what these give.
//
// Units: key units for caps (KeyCap), points (device-independent pixels) for
// everything drawn. `u` is the number of points per key unit.
#pragma once

#include "keyboard/KeyCap.h"
#include "keyboard/KeyboardLayout.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace heatmap {

using KeyCounts = std::map<KeyCode, int64_t>;

// Gap between the keyboard area and the details line, and the line's height.
constexpr double kSpacing = 12;
constexpr double kDetailsHeight = 18;
constexpr double kCornerRadius = 5;
constexpr double kPressedScale = 0.93;
constexpr double kBlurRadius = 12;
constexpr double kHeatOpacity = 0.85;

// counts[code], 0 when absent.
int64_t count(const KeyCounts& counts, KeyCode code);
// The largest count among the codes the layout draws; nothing when none of
// them is in `counts`.
std::optional<int64_t> layoutMaximum(const KeyCounts& counts, KeyboardLayout layout);
// 1 when the layout maximum is absent or below 2, else the maximum.
double scale(const KeyCounts& counts, KeyboardLayout layout);
// The sum of every count (drawn keys or not), at least 1.
int64_t total(const KeyCounts& counts);
// Codes with at least one press, most pressed first (stable over key order).
std::vector<KeyCode> ranking(const KeyCounts& counts);

// Opacity of the usage tint: 0 for no presses, else 0.12 + 0.88·√(count/scale).
// A count below 1 (never produced by counting) is treated as no presses.
double intensity(int64_t count, double scale);
// Blue (t = 0, hue 0.62) through to red (t = 1, hue 0); saturation 0.85,
// brightness 0.95.
QColor heatColor(double t);

// The keyboard area: the largest rectangle of the layout's aspect ratio
// centred in `frame`.
QRectF area(const QSizeF& frame, KeyboardLayout layout);
// Points per key unit for an area `areaWidth` points wide.
double unit(double areaWidth, KeyboardLayout layout);
// A cap's rectangle in points from the area's top-left, with a 2-point gap on
// every side.
QRectF capRect(const KeyCap& cap, double u);
// 0.3·u, clamped to 8 … 11 points.
double labelSize(double u);
// Centre of the tooltip of a cap with rectangle `r`: 14 points below a key of
// the top row (top edge within 0.5·u of the area's top), else 14 above.
QPointF tooltipCentre(const QRectF& r, double u);

enum class LabelTone { black, white, secondary };
// Black on a pressed key; white on a strong usage tint (t > 0.5); else the
// secondary text colour.
LabelTone labelTone(bool pressed, double t, bool heatmap);

// One glowing circle of the heat layer.
struct HeatBlob {
  KeyCode code;
  QPointF centre;  // middle of the cap's rectangle
  double radius;   // (0.9 + 0.6·h)·u
  QColor colour;   // heat colour of h
  double h;        // √(count / scale)
};
// One blob per drawn cap with presses, coolest first so the hottest is drawn
// on top (a stable sort: equal heat keeps the layout's order).
std::vector<HeatBlob> heatBlobs(const KeyCounts& counts, KeyboardLayout layout,
                                double u);

// Presses by the left and by the right hand.
struct HandSplit {
  int64_t left = 0;
  int64_t right = 0;
};
HandSplit handSplit(const KeyCounts& counts);
// Each side's share in whole percent, rounded on its own (halves away from
// zero); nothing when both sides are 0.
std::optional<std::pair<int64_t, int64_t>> handPercentages(const HandSplit& s);

}  // namespace heatmap
