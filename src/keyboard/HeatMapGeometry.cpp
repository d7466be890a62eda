/*
 * Computes the heat map's numbers from the key counts, the layout and the area size, with no state
 * of their own. scale is derived from the largest count among drawn caps and feeds both intensity
 * and heatBlobs. ranking reuses countRanking. The hand split sums counts into the Keys::left and
 * Keys::right sets before handPercentages rounds each side.
 */
#include "keyboard/HeatMapGeometry.h"

#include "keyboard/CountRanking.h"
#include "keyboard/Keys.h"

#include <algorithm>
#include <cmath>

namespace heatmap {

int64_t count(const KeyCounts& counts, KeyCode code) {
  auto it = counts.find(code);
  return it == counts.end() ? 0 : it->second;
}

std::optional<int64_t> layoutMaximum(const KeyCounts& counts, KeyboardLayout layout) {
  std::optional<int64_t> best;
  for (const KeyCap& cap : layout.caps()) {
    auto it = counts.find(cap.code);
    // Counts of codes the layout does not draw are ignored here, even when they are the largest.
    if (it != counts.end() && (!best || it->second > *best)) best = it->second;
  }
  return best;
}

double scale(const KeyCounts& counts, KeyboardLayout layout) {
  std::optional<int64_t> m = layoutMaximum(counts, layout);
  // Maxima of 0 or 1 both give 1, so the quotients in intensity and heatBlobs never divide by
  // zero.
  if (!m || *m < 2) return 1.0;
  return static_cast<double>(*m);
}

int64_t total(const KeyCounts& counts) {
  // Summed in unsigned arithmetic so that absurd stored counts wrap instead
  // of overflowing.
  uint64_t sum = 0;
  for (const auto& [code, n] : counts) sum += static_cast<uint64_t>(n);
  // Empty counts give 1, so callers can divide by the result.
  return std::max<int64_t>(static_cast<int64_t>(sum), 1);
}

std::vector<KeyCode> ranking(const KeyCounts& counts) {
  std::vector<std::pair<KeyCode, int64_t>> entries(counts.begin(), counts.end());
  std::vector<KeyCode> codes;
  // The map iterates in ascending code order, so equal counts rank by code. positiveOnly drops
  // counts below 1.
  for (const auto& [code, n] : countRanking(std::move(entries), true))
    codes.push_back(code);
  return codes;
}

double intensity(int64_t count, double scale) {
  if (count < 1) return 0;
  // A count of 25 at scale 100 gives 0.12 + 0.88·0.5 = 0.56, and the layout's maximum gives 1.
  return 0.12 + 0.88 * std::sqrt(static_cast<double>(count) / scale);
}

QColor heatColor(double t) {
  return QColor::fromHsvF(static_cast<float>((1 - t) * 0.62), 0.85f, 0.95f, 1.0f);
}

QRectF area(const QSizeF& frame, KeyboardLayout layout) {
  const double aspect = layout.width() / layout.height();
  double w = frame.width(), h = frame.height();
  // A frame with no area gives an empty rectangle at its centre.
  if (w <= 0 || h <= 0) return QRectF(frame.width() / 2, frame.height() / 2, 0, 0);
  // For an 800×300 frame and a layout three times as wide as it is high, 800/300 < 3, so h becomes
  // 266.7 and the rectangle is offset 16.7 down.
  if (w / h > aspect)
    w = h * aspect;
  else
    h = w / aspect;
  return QRectF((frame.width() - w) / 2, (frame.height() - h) / 2, w, h);
}

double unit(double areaWidth, KeyboardLayout layout) {
  return areaWidth / layout.width();
}

QRectF capRect(const KeyCap& cap, double u) {
  // With u = 40, a cap at x = 1 of width 1 becomes x = 42 and 36 points wide.
  return QRectF(u * cap.x + 2, u * cap.y + 2, u * cap.w - 4, u * cap.h - 4);
}

// u = 30 gives 9 points; u = 20 would give 6 but is raised to 8.
double labelSize(double u) { return std::clamp(0.3 * u, 8.0, 11.0); }

QPointF tooltipCentre(const QRectF& r, double u) {
  // A cap at y = 0 with u = 40 has its top at 2, below 20, so its tooltip goes underneath.
  const double y = r.top() < 0.5 * u ? r.bottom() + 14 : r.top() - 14;
  return QPointF(r.center().x(), y);
}

LabelTone labelTone(bool pressed, double t, bool heatmap) {
  if (pressed) return LabelTone::black;
  // White is never chosen in heatmap mode, where caps carry the glow instead of the tint.
  if (t > 0.5 && !heatmap) return LabelTone::white;
  return LabelTone::secondary;
}

std::vector<HeatBlob> heatBlobs(const KeyCounts& counts, KeyboardLayout layout,
                                double u) {
  const double s = scale(counts, layout);
  std::vector<HeatBlob> blobs;
  for (const KeyCap& cap : layout.caps()) {
    const int64_t n = count(counts, cap.code);
    if (n < 1) continue;
    // s is the largest drawn count, so h lies in 0…1 and the radius runs from 0.9·u to 1.5·u.
    const double h = std::sqrt(static_cast<double>(n) / s);
    blobs.push_back({cap.code, capRect(cap, u).center(), (0.9 + 0.6 * h) * u,
                     heatColor(h), h});
  }
  std::stable_sort(blobs.begin(), blobs.end(),
                   [](const HeatBlob& a, const HeatBlob& b) { return a.h < b.h; });
  return blobs;
}

HandSplit handSplit(const KeyCounts& counts) {
  HandSplit s;
  // A code in neither set counts toward no side.
  uint64_t left = 0, right = 0;  // wrap, never overflow
  for (const auto& [code, n] : counts) {
    if (Keys::left().contains(code)) left += static_cast<uint64_t>(n);
    else if (Keys::right().contains(code)) right += static_cast<uint64_t>(n);
  }
  s.left = static_cast<int64_t>(left);
  s.right = static_cast<int64_t>(right);
  return s;
}

std::optional<std::pair<int64_t, int64_t>> handPercentages(const HandSplit& s) {
  const double sum = static_cast<double>(s.left) + static_cast<double>(s.right);
  if (sum < 1) return std::nullopt;
  // Multiplying first keeps exact halves exact (101 of 200 is 50.5, where
  // 101 / 200 × 100 would land just below or above it).
  auto percent = [sum](int64_t part) {
    // Each side rounds alone, so the two can sum to 101: 101 and 99 give 51 and 50.
    return static_cast<int64_t>(std::round(static_cast<double>(part) * 100.0 / sum));
  };
  return std::make_pair(percent(s.left), percent(s.right));
}

}  // namespace heatmap
