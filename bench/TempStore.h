// TempStore: a Store on its own temporary files for the benchmarks, with a
// clock they set by hand, a tap that never delivers and no login item.
// The caller creates the Qt application first; the store is never restarted.
#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/LiveKeys.h"
#include "store/Store.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace bench {

class BenchClock final : public platform::Clock {
 public:
  double now() const override { return now_; }
  void advance(double s) { now_ += s; }
  double now_ = 0;  // seconds since the epoch
};

class NoTap final : public platform::EventTap {
 public:
  bool start() override { return true; }
  void setHandler(Handler) override {}
};

class NoLoginItem final : public platform::LoginItem {
 public:
  void enable() override {}
  void disable() override {}
  bool enabled() const override { return false; }
};

// Seconds since the epoch at 9 in the morning, local time, of `day`.
inline double nineOClock(QDate day) {
  return static_cast<double>(QDateTime(day, QTime(9, 0)).toSecsSinceEpoch());
}

struct TempStore {
  // Saves the generated five-year history (or nothing) as the statistics
  // file, sets the clock to `now` and opens the store on the file.
  TempStore(bool withHistory, double now);

  QTemporaryDir dir;
  BenchClock clock;
  platform::Defaults defaults{dir.path() + "/defaults.json"};
  NoTap tap;
  NoLoginItem login;
  LiveKeys live{clock};
  std::unique_ptr<Store> store;
};

}  // namespace bench
