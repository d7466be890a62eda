#include "store/DayChange.h"

#include "store/DayKey.h"

#include <cmath>

DayChange::DayChange(const platform::Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {
  // A coarse timer may fire 5% of its interval late: an hour on a long day.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &DayChange::check);
  today_ = daykey::at(clock_.now());
  check();
}

void DayChange::check() {
  const double now = clock_.now();
  const QString today = daykey::at(now);
  if (today != today_) {
    today_ = today;
    emit changed();
  }
  // Fired a little early (the clock's day is still the old one), the timer
  // is aimed at the same start again, a few milliseconds away.
  const std::optional<double> next = daykey::startOfNextDay(now);
  if (next && *next > now)
    timer_.start(int(std::ceil((*next - now) * 1000)));
  else
    timer_.stop();  // a clock the calendar cannot place: the owner's tick looks again
}
