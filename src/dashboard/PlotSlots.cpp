/*
 * Cuts a plot's width into equal slots, one per point, for drawing a point's slot and for finding
 * the point under a position.
 */
#include "dashboard/PlotSlots.h"

#include <algorithm>

QRectF plotSlot(const QRectF& plot, size_t count, int i) {
  const double slot = plot.width() / double(std::max<size_t>(count, 1));
  return QRectF(plot.left() + i * slot, plot.top(), slot, plot.height());
}

std::optional<int> plotSlotAt(const QRectF& plot, size_t count, QPointF pos) {
  if (count == 0 || !plot.contains(pos)) return std::nullopt;
  const double slot = plot.width() / double(count);
  // Truncation puts a position on the plot's right edge in slot count; the clamp moves it back to
  // the last slot.
  return std::clamp(int((pos.x() - plot.left()) / slot), 0, int(count) - 1);
}
