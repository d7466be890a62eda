// FrameClock: one frame tick (at most one every 16 ms) shared by the views
// that animate or redraw after a change, so that what they change for one
// frame is painted in one pass over the window instead of one pass each (a
// pass costs far more than the few pixels a key press changes).
//
// A view asks for the next tick with request(); each request runs once, at
// the next tick, in the order asked; asking again before the tick replaces
// the owner's earlier request. A request made when no tick ran for a whole
// frame is served by a tick at the event loop's next turn (after the events
// at hand, so a batch of them still makes one tick), with no timer: a key
// press typed at a human pace then costs no timer's wake-up. Requests that
// follow within a frame wait for the 16 ms timer, which runs only while a
// request waits. Requests of a destroyed owner are dropped. Main thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace platform {

class FrameClock : public QObject {
 public:
  static constexpr int kFrameMs = 16;

  static FrameClock& shared();

  void request(QObject* owner, std::function<void()> f);
  void cancel(const QObject* owner);
  bool pending(const QObject* owner) const;

 private:
  FrameClock();
  void tick();

  struct Request {
    QPointer<QObject> owner;
    std::function<void()> f;
  };
  std::vector<Request> waiting_;
  QTimer timer_;
  bool posted_ = false;   // a tick is queued for the loop's next turn
  QElapsedTimer lastTick_;  // invalid before the first tick
};

}  // namespace platform
