/*
 * Builds timing curves and drives animated numbers with them. A Timing pairs a duration with a
 * curve from progress 0..1 to eased progress; timingOf() maps the test's animation kinds to a
 * spring or an ease-out, and AnimatedValue runs a linear 0..1 QVariantAnimation and maps each step
 * through the curve between its start and its target.
 */
#include "typing/Motion.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace motion {

namespace {

Curve bezier(double x1, double y1, double x2, double y2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return [c](double p) { return c.valueForProgress(p); };
}

}  // namespace

Timing easeOut(double seconds) { return {seconds, bezier(0, 0, 0.58, 1)}; }
Timing easeInOut(double seconds) { return {seconds, bezier(0.42, 0, 0.58, 1)}; }

double springPosition(double t, double response, double damping) {
  const double w0 = 2 * std::numbers::pi / response;
  const double z = std::clamp(damping, 0.0, 1.0);
  // Closed form for critical damping; the underdamped form divides by wd, which is zero at z = 1.
  if (z >= 1) return 1 - (1 + w0 * t) * std::exp(-w0 * t);
  const double wd = w0 * std::sqrt(1 - z * z);
  return 1 - std::exp(-z * w0 * t) *
                 (std::cos(wd * t) + z * w0 / wd * std::sin(wd * t));
}

Timing spring(double response, double damping) {
  const double w0 = 2 * std::numbers::pi / response;
  const double z = std::clamp(damping, 0.05, 1.0);
  // Envelope below 0.1%; the critically damped (1 + w t) factor needs longer.
  double seconds = std::log(1000.0) / (z * w0);
  // Example: spring(0.45, 1) has w0 ≈ 13.96 and ln 1000 / 13.96 ≈ 0.495 s, which times 1.4 gives
  // about 0.69 s.
  if (z >= 1) seconds *= 1.4;
  return {seconds, [response, damping, seconds](double p) {
            // The last frame lands exactly on 1 rather than on the spring's small remainder.
            return p >= 1 ? 1.0 : springPosition(p * seconds, response, damping);
          }};
}

Timing timingOf(TypingTest::Animation a) {
  switch (a) {
    case TypingTest::Animation::finishSpring: return spring(0.45, 1);
    case TypingTest::Animation::restartEaseOut: return easeOut(0.2);
    case TypingTest::Animation::none: break;
  }
  return {0, nullptr};
}

}  // namespace motion

AnimatedValue::AnimatedValue(double value, QObject* parent)
    : QObject(parent), value_(value), to_(value) {
  anim_.setStartValue(0.0);
  anim_.setEndValue(1.0);
  connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double p = v.toDouble();
    // Progress 1 yields the exact target.
    value_ = p >= 1 ? to_ : from_ + (to_ - from_) * curve_(p);
    emit changed();
  });
  connect(&anim_, &QVariantAnimation::finished, this, &AnimatedValue::finished);
}

void AnimatedValue::animateTo(double target, const motion::Timing& timing) {
  anim_.stop();
  // Starting from the current value lets a change of target in mid-flight continue without a jump.
  from_ = value_;
  to_ = target;
  curve_ = timing.curve;
  // Zero duration or zero distance sets the value at once, so the curve, which may be empty, is
  // never called.
  if (timing.seconds <= 0 || from_ == to_) {
    set(target);
    return;
  }
  anim_.setDuration(static_cast<int>(std::lround(timing.seconds * 1000)));
  anim_.start();
}

void AnimatedValue::set(double value) {
  anim_.stop();
  value_ = to_ = value;
  emit changed();
}
