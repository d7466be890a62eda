#include "platform/FrameClock.h"

#include <algorithm>

namespace platform {

FrameClock& FrameClock::shared() {
  static FrameClock clock;
  return clock;
}

FrameClock::FrameClock() {
  timer_.setInterval(kFrameMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void FrameClock::request(QObject* owner, std::function<void()> f) {
  for (Request& r : waiting_)
    if (r.owner == owner) {
      r.f = std::move(f);
      return;
    }
  waiting_.push_back({owner, std::move(f)});
  if (timer_.isActive() || posted_) return;
  if (lastTick_.isValid() && lastTick_.elapsed() < kFrameMs) return timer_.start();
  posted_ = true;
  QMetaObject::invokeMethod(this, [this] { tick(); }, Qt::QueuedConnection);
}

void FrameClock::cancel(const QObject* owner) {
  std::erase_if(waiting_, [owner](const Request& r) { return r.owner == owner; });
}

bool FrameClock::pending(const QObject* owner) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [owner](const Request& r) { return r.owner == owner; });
}

void FrameClock::tick() {
  posted_ = false;
  lastTick_.start();
  std::vector<Request> due;
  due.swap(waiting_);
  for (Request& r : due)
    if (r.owner) r.f();
  if (waiting_.empty())
    timer_.stop();
  else if (!timer_.isActive())
    timer_.start();
}

}  // namespace platform
