// DayChange: says when the local calendar day of a clock changes — at local
// midnight, or when the clock is set to another day — so that what shows
// "today" and the periods ending today can move on without a key press.
//
// One precise single-shot timer is aimed at the start of the next local day
// (a day of 23 or 25 hours, or one whose midnight does not exist, is met
// where it begins) and aimed again each time it fires. Timers run on the
// monotonic clock, which neither follows a wall clock that is set nor counts
// the time a machine sleeps: the owner calls check() from its periodic tick,
// which catches such a change within the tick's period and aims the timer
// again from the wall clock. Main thread only.
#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QString>
#include <QTimer>

class DayChange : public QObject {
  Q_OBJECT
 public:
  explicit DayChange(const platform::Clock& clock, QObject* parent = nullptr);

  // The day key of the clock's day when it was last looked at.
  const QString& today() const { return today_; }
  // Looks at the clock: emits changed() when its day is not today(), then
  // aims the timer at the start of the day after the clock's.
  void check();
  // Milliseconds until the timer fires, -1 when it is not aimed.
  int remainingMs() const { return timer_.remainingTime(); }

 signals:
  void changed();

 private:
  const platform::Clock& clock_;
  QString today_;
  QTimer timer_;
};
