/*
 * Walks every drawn bar, treating bars past the end of `values` as 0, and passes a new value to
 * `set` unless, at an unchanged and known scale, the top would move less than 1/64 pixel.
 */
#include "dashboard/DrawnBars.h"

#include <cmath>

bool DrawnBars::update(const std::vector<int64_t>& values, double pixelsPerCount,
                       bool rescaled, const Set& set) {
  bool changed = false;
  for (size_t i = 0; i < drawn_.size(); ++i) {
    const int64_t v = i < values.size() ? values[i] : 0;
    if (v == drawn_[i]) continue;
    if (!rescaled && pixelsPerCount > 0 &&
        std::abs(double(v - drawn_[i])) * pixelsPerCount < 1.0 / 64)
      continue;
    drawn_[i] = v;
    set(int(i), v);
    changed = true;
  }
  return changed;
}
