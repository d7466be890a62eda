// ChartScale: the value axis of a count chart — from 0 to a round maximum in
// at most three whole-number steps of 1, 2 or 5 times a power of ten, so no
// two labels read the same (an all-zero chart gets the axis 0…1).
#pragma once

#include <cstdint>

struct AxisScale {
  int64_t max = 1;
  int64_t step = 1;
  bool operator==(const AxisScale&) const = default;
};

AxisScale niceAxis(int64_t top);
