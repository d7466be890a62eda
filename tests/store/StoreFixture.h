// StoreFixture: a Store on temporary files, a manual clock, a fake keyboard
// tap and a fake login item, in a fixed time zone, for the store's tests.
#pragma once

#include "support/ManualClock.h"
#include "support/TempDir.h"
#include "platform/Defaults.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/LiveKeys.h"
#include "store/Store.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class FakeEventTap final : public platform::EventTap {
 public:
  bool start() override {
    ++starts;
    listening = grant;
    return listening;
  }
  void setHandler(Handler h) override { handler = std::move(h); }

  bool grant = true;  // whether the next start() succeeds
  bool listening = false;
  int starts = 0;
  Handler handler;
};

class FakeLoginItem final : public platform::LoginItem {
 public:
  void enable() override { on = !needsApproval; }
  void disable() override { on = false; }
  bool enabled() const override { return on; }

  bool on = false;
  bool needsApproval = false;  // registration waits for the user: stays off
};

// Mac virtual key codes used by the tests.
namespace key {
constexpr KeyCode a = 0, s = 1, d = 2, h = 4, e = 14, y = 16, t = 17, o = 31,
                  u = 32, i = 34, l = 37, quote = 39, comma = 43, n = 45,
                  period = 47, space = 49, del = 51, ret = 36, enter = 76,
                  command = 55, leftShift = 56, rightShift = 60, control = 59,
                  capsLock = 57;
}

class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture() : tz_("UTC") {}

  QString statsPath() const { return dir_.filePath("data/stats.json"); }

  Store& makeStore() {
    QDir().mkpath(dir_.filePath("data"));
    store_.reset();
    store_ = std::make_unique<Store>(Store::Services{
        &defaults_, &login_, &tap_, &live_, &clock_, statsPath()});
    return *store_;
  }

  // One key-down typing `chars`, `step` seconds after the previous moment.
  void type(KeyCode code, const QString& chars, uint64_t flags = 0,
            double step = 0.2) {
    clock_.advance(step);
    store_->keyDown(code, chars, flags);
  }
  // Each character of `text` as its own key-down (code 0 for letters).
  void typeText(const QString& text, double step = 0.2) {
    for (QChar c : text) {
      const KeyCode code = c == u' '   ? key::space
                           : c == u'.' ? key::period
                                       : key::a;
      type(code, QString(c), 0, step);
    }
  }

  ScopedTimeZone tz_;
  QTemporaryDir dir_;
  platform::Defaults defaults_{dir_.filePath("config/defaults.json")};
  FakeLoginItem login_;
  FakeEventTap tap_;
  ManualClock clock_{1709805600.0};  // 2024-03-07 10:00:00 UTC
  LiveKeys live_{clock_};
  std::unique_ptr<Store> store_;
};
