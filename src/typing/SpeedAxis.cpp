#include "typing/SpeedAxis.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

SpeedAxis speedAxis(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  lo = std::min(lo, 0.0);
  hi = std::max(hi, lo + 1);
  // The smallest step that covers lo…hi in three steps or fewer.
  for (double magnitude = 1;; magnitude *= 10) {
    for (double f : {1, 2, 5}) {
      const double step = f * magnitude;
      const double first = std::floor(lo / step), last = std::ceil(hi / step);
      if (last - first <= 3) return {first * step, last * step, int(last - first) + 1};
    }
  }
}
