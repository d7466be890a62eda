// Clock: the one source of "now" for every time rule, so tests can set it.
// Times are wall-clock seconds since 1970-01-01 UTC, as doubles. Calendar
// questions (day keys, hours, weekdays) use the process's local time zone.
#pragma once

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;

  // The real wall clock, shared by the whole process.
  static const Clock& system();
};

}  // namespace platform
