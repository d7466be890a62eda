// PlotSlots: a chart's plot cut into equal slots across its width, one per
// point, left to right: the slot of a point, and the point whose slot holds a
// position. Units: points. No display needed.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <optional>

// The i-th of `count` slots of `plot` (the first slot when count is 0).
QRectF plotSlot(const QRectF& plot, size_t count, int i);
// The point whose slot holds `pos`; none outside the plot or without points.
std::optional<int> plotSlotAt(const QRectF& plot, size_t count, QPointF pos);
