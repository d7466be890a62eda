// DrawnBars: the values that a bar chart's bars are drawn with. On a long
// history one key press moves a bar by a tiny fraction of a pixel; such a
// bar keeps its drawn value (the chart then looks exactly as with the new
// one) and takes the new value only once its top moves by at least the
// rasterizer's precision, 1/64 pixel, or when the scale changes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class DrawnBars {
 public:
  using Set = std::function<void(int bar, int64_t value)>;

  explicit DrawnBars(size_t bars) : drawn_(bars, 0) {}

  // Calls `set` for each bar whose drawing changes, given `pixelsPerCount`
  // of the plot (0 when unknown: every change is drawn) and whether the
  // scale changed; returns whether it called it.
  bool update(const std::vector<int64_t>& values, double pixelsPerCount, bool rescaled,
              const Set& set);
  // Gives every bar its exact value (after the plot changed size).
  bool showAll(const std::vector<int64_t>& values, const Set& set) {
    return update(values, 0, true, set);
  }

 private:
  std::vector<int64_t> drawn_;
};
