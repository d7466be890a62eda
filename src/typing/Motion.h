// Motion: the timing curves of the typing views and one animated number.
//
// A Curve maps progress 0..1 of an animation's duration to the fraction
// 0..1 of the way travelled. A spring is given by its
// response (seconds per undamped oscillation) and damping fraction (1 =
// critically damped, no overshoot); it runs until it is within 0.1% of its
// target, which fixes its duration.
#pragma once

#include "typing/TypingTest.h"

#include <QObject>
#include <QVariantAnimation>

#include <functional>

namespace motion {

using Curve = std::function<double(double)>;

struct Timing {
  double seconds = 0;
  Curve curve;
};

Timing easeOut(double seconds);     // cubic Bézier (0, 0, 0.58, 1)
Timing easeInOut(double seconds);   // cubic Bézier (0.42, 0, 0.58, 1)
Timing spring(double response, double damping);

// Position of a unit spring released at 0 towards 1, after t seconds.
double springPosition(double t, double response, double damping);

// How the typing views animate a change the test asks for: the finish
// springs in over 0.45 s, a restart eases out over 0.2 s, none is instant
// (zero seconds, no curve).
Timing timingOf(TypingTest::Animation a);

}  // namespace motion

// A number that moves to new targets along a timing curve. `changed` is
// emitted on every frame and when the value jumps.
class AnimatedValue : public QObject {
  Q_OBJECT
 public:
  explicit AnimatedValue(double value = 0, QObject* parent = nullptr);

  double value() const { return value_; }
  double target() const { return to_; }
  bool animating() const { return anim_.state() == QAbstractAnimation::Running; }

  // Starts from the current (possibly moving) value.
  void animateTo(double target, const motion::Timing& timing);
  // Stops any animation and jumps.
  void set(double value);

 signals:
  void changed();
  // An animation reached its target (not emitted for jumps or stops).
  void finished();

 private:
  double value_;
  double from_ = 0;
  double to_;
  motion::Curve curve_;
  QVariantAnimation anim_;
};
