#include "dashboard/ChartScale.h"

#include <initializer_list>

AxisScale niceAxis(int64_t top) {
  if (top <= 1) return {1, 1};
  // Counts near the 64-bit limit: the axis stops at 3 steps of 2e18, so that
  // walking its ticks (one step past the maximum) never overflows; taller
  // bars are cut at the top.
  constexpr int64_t kLargestStep = 2'000'000'000'000'000'000;
  if (top > 3 * kLargestStep) return {3 * kLargestStep, kLargestStep};
  // The smallest step of 1, 2 or 5 × 10^k that covers `top` in at most three
  // steps (four ticks with 0).
  int64_t magnitude = 1;
  for (;;) {
    for (int64_t f : {1, 2, 5}) {
      const int64_t step = f * magnitude;
      if (step * 3 >= top) return {step * ((top + step - 1) / step), step};
    }
    magnitude *= 10;
  }
}
