// SpeedAxis: the value axis of the result chart, from a round minimum at or
// below the lowest speed (0 unless a raw speed fell below it) to a round
// maximum at or above the highest, in at most three steps of 1, 2 or 5 times
// a power of ten. The chart is 140 px high: four labels is what its plot
// holds without cutting them short, whatever the speeds.
#pragma once

struct SpeedAxis {
  double min = 0;
  double max = 1;
  int ticks = 2;  // min, min + step, …, max
  bool operator==(const SpeedAxis&) const = default;
};

// `lo` and `hi`: the lowest and highest speed charted. Speeds that are not
// finite give the axis 0…1.
SpeedAxis speedAxis(double lo, double hi);
