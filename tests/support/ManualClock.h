// ManualClock: a clock that tests set and advance by hand.
#pragma once

#include "platform/Clock.h"

class ManualClock final : public platform::Clock {
 public:
  explicit ManualClock(double start = 1709769600.0) : now_(start) {}
  double now() const override { return now_; }
  void set(double t) { now_ = t; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};
