// The X11 hot key end to end: a private Xvfb, the combination pressed with
// xdotool (XTest), presses counted as the handler receives them.
#include "platform/GlobalHotKey.h"

#include "support/XvfbTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr uint32_t kT = 17, kK = 40;
constexpr uint32_t kControlOption = GlobalHotKey::control | GlobalHotKey::option;

class GlobalHotKeyTest : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (stopped()) return;
    hk_ = std::make_unique<X11GlobalHotKey>(xvfb_.display());
    hk_->setHandler([this] { ++presses_; });
  }

  // Presses keys, then lets the events arrive (and any extra ones show).
  void keys(const QStringList& args, int expected) {
    send(args, [&] { return presses_ >= expected; }, 5000);
  }

  std::unique_ptr<X11GlobalHotKey> hk_;
  int presses_ = 0;
};

TEST_F(GlobalHotKeyTest, ThePressOfTheCombinationWhateverTheLocks) {
  ASSERT_TRUE(hk_->registerKey(kT, kControlOption));
  EXPECT_TRUE(hk_->registered());
  keys({"key", "ctrl+alt+t"}, 1);
  EXPECT_EQ(presses_, 1);
  keys({"key", "ctrl+t", "alt+t", "ctrl+alt+shift+t", "t"}, 1);
  EXPECT_EQ(presses_, 1) << "other modifiers are other combinations";
  keys({"key", "Num_Lock", "ctrl+alt+t"}, 2);
  EXPECT_EQ(presses_, 2) << "with Num Lock on";
  keys({"key", "Caps_Lock", "ctrl+alt+t"}, 3);
  EXPECT_EQ(presses_, 3) << "with Num Lock and Caps Lock on";
  keys({"key", "Num_Lock", "ctrl+alt+t"}, 4);
  EXPECT_EQ(presses_, 4) << "with Caps Lock on";
}

TEST_F(GlobalHotKeyTest, ReplacingAndRemovingTheRegistration) {
  ASSERT_TRUE(hk_->registerKey(kT, kControlOption));
  ASSERT_TRUE(hk_->registerKey(kK, GlobalHotKey::command | GlobalHotKey::shift));
  keys({"key", "ctrl+alt+t", "super+shift+k"}, 1);
  EXPECT_EQ(presses_, 1) << "only the newer combination";
  hk_->unregisterKey();
  EXPECT_FALSE(hk_->registered());
  keys({"key", "super+shift+k"}, 1);
  EXPECT_EQ(presses_, 1);
}

TEST_F(GlobalHotKeyTest, ACombinationHeldByAnotherClientIsRefused) {
  X11GlobalHotKey other(xvfb_.display());
  ASSERT_TRUE(other.registerKey(kT, kControlOption));
  EXPECT_FALSE(hk_->registerKey(kT, kControlOption));
  EXPECT_FALSE(hk_->registered());
  // Refused, not broken: another combination still works.
  ASSERT_TRUE(hk_->registerKey(kK, kControlOption));
  keys({"key", "ctrl+alt+k"}, 1);
  EXPECT_EQ(presses_, 1);
  // Once the other client lets go, the combination is free.
  other.unregisterKey();
  EXPECT_TRUE(hk_->registerKey(kT, kControlOption));
}

TEST_F(GlobalHotKeyTest, KeysWithoutALinuxKeyAreRefused) {
  EXPECT_FALSE(hk_->registerKey(0xFFFF, kControlOption));
  EXPECT_FALSE(hk_->registered());
}

TEST_F(GlobalHotKeyTest, TheServerGoingAwayIsNotFatal) {
  ASSERT_TRUE(hk_->registerKey(kT, kControlOption));
  xvfb_.stop();
  QElapsedTimer t;
  t.start();
  while (hk_->registered() && t.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(hk_->registered());
  EXPECT_FALSE(hk_->registerKey(kT, kControlOption));
}

}  // namespace
