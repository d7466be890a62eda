// SpeedFixture: the dashboard fixture plus the speed-test side — the shared
// test instance, the mini test controller with its own instance, and the hot
// key on a fake service — all on the fixture's defaults and clock. Results
// are made at fixed times so their texts are exact.
#pragma once

#include "DashboardFixture.h"

#include "platform/GlobalHotKey.h"
#include "typing/HotKey.h"
#include "typing/MiniTest.h"
#include "typing/TestResult.h"
#include "typing/TypingTest.h"

#include <QApplication>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class FakeHotKeyService final : public platform::GlobalHotKey {
 public:
  bool registerKey(uint32_t, uint32_t) override { return held = true; }
  void unregisterKey() override { held = false; }
  bool registered() const override { return held; }
  void setHandler(Handler) override {}
  bool held = false;
};

class SpeedFixture : public DashboardFixture {
 protected:
  // Builds the test instances, the controller and the hot key; the result
  // list stored now is what they load.
  void makeTyping() {
    shared_ = std::make_unique<TypingTest>("testDuration", 30, defaults_, clock_,
                                           std::mt19937_64(1));
    mini_ = std::make_unique<MiniTest>(defaults_, clock_, std::mt19937_64(2), shared_.get());
    mini_->setAppActive([] { return false; });
    hk_ = std::make_unique<HotKey>(defaults_, hotKeyService_);
  }

  // A result finished `ago` seconds before the fixture's now.
  TestResult result(double wpm, int64_t duration = 30, double acc = 97, double ago = 3600) {
    return {QUuid::createUuid(), clock_.now() - ago, duration, wpm, wpm + 5, acc};
  }
  void storeResults(const std::vector<TestResult>& results) {
    defaults_.setData("testResults", *encodeResults(results));
  }

  // Runs a whole fresh test on `t` with one right key, so it finishes and
  // stores a result.
  void finishTest(TypingTest& t) {
    if (t.finished()) t.restart();
    t.type(t.words().front().left(1));
    clock_.advance(double(t.duration()) + 0.1);
    t.tick();
  }

  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  FakeHotKeyService hotKeyService_;
  std::unique_ptr<TypingTest> shared_;
  std::unique_ptr<MiniTest> mini_;
  std::unique_ptr<HotKey> hk_;
};
