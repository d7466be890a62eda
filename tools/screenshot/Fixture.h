// Fixture: the data a screenshot is rendered from, all on temporary files
// and a clock that only moves when told: a statistics store with a few days
// of typing, a result list, and the two test engines with seeded words.
#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/LiveKeys.h"
#include "store/Store.h"
#include "typing/TypingTest.h"

#include <QTemporaryDir>

#include <memory>

class Fixture {
 public:
  class Clock final : public platform::Clock {
   public:
    double now() const override { return now_; }
    void advance(double s) { now_ += s; }
    void set(double t) { now_ = t; }

   private:
    double now_ = 1765900800.0;  // 2025-12-16 16:00 UTC
  };

  Fixture();
  ~Fixture();

  platform::Defaults& defaults() { return *defaults_; }
  Clock& clock() { return clock_; }
  Store& store() { return *store_; }
  // The test window's engine (30 s) and the mini test's (15 s).
  TypingTest& test() { return *test_; }
  TypingTest& miniTest() { return *mini_; }

  // Engine helpers: type the next `n` characters of the target text right,
  // type `text` as is, and let `seconds` pass with the engine's clock ticks.
  void typeCorrect(TypingTest& t, int n);
  void typeText(TypingTest& t, const QString& text);
  void run(TypingTest& t, double seconds);
  // A whole test, `charsPerSecond` right keys a second with a wrong one every
  // `errorEvery` seconds (0 = never), until it finishes.
  void runWholeTest(TypingTest& t, int charsPerSecond, int errorEvery);

 private:
  struct NoTap final : platform::EventTap {
    bool start() override { return false; }
    void setHandler(Handler) override {}
  };
  struct NoLogin final : platform::LoginItem {
    void enable() override {}
    void disable() override {}
    bool enabled() const override { return false; }
  };

  QTemporaryDir dir_;
  Clock clock_;
  NoTap tap_;
  NoLogin login_;
  std::unique_ptr<platform::Defaults> defaults_;
  std::unique_ptr<LiveKeys> liveKeys_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<TypingTest> test_;
  std::unique_ptr<TypingTest> mini_;
};
