// The set of keys shown as pressed: key-ups, modifier toggles and time-outs.
#include "store/LiveKeys.h"

#include "platform/EventTap.h"
#include "support/ManualClock.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Keys = std::set<KeyCode>;
constexpr KeyCode kA = 0, kLeftShift = 56, kRightShift = 60, kCapsLock = 57,
                  kFn = 63, kLeftCommand = 55;

class LiveKeysTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  LiveKeys keys_{clock_};
};

TEST_F(LiveKeysTest, KeyUpRemovesAndTheLaterTimeOutChangesNothing) {
  QSignalSpy spy(&keys_, &LiveKeys::downChanged);
  keys_.keyDown(kA);
  EXPECT_EQ(keys_.down(), Keys{kA});
  keys_.keyUp(kA);
  EXPECT_TRUE(keys_.down().empty());
  keys_.keyUp(kA);  // not shown: no change published
  EXPECT_EQ(spy.count(), 2);
  QTest::qWait(1700);
  EXPECT_TRUE(keys_.down().empty());
}

TEST_F(LiveKeysTest, HeldKeyTimesOutUnlessRepeatsRenewIt) {
  const KeyCode held = 1, repeated = 2;
  QSignalSpy spy(&keys_, &LiveKeys::downChanged);
  keys_.keyDown(held);
  keys_.keyDown(repeated);
  QTest::qWait(700);
  clock_.advance(0.7);
  keys_.keyDown(repeated);  // auto-repeat: a newer stamp, no new publish
  EXPECT_EQ(spy.count(), 2);
  // The first time-outs come 1.5 s after the first key-downs: the held key
  // goes (a lost key-up healed), the repeated one stays until 1.5 s after its
  // latest key-down.
  ASSERT_TRUE(QTest::qWaitFor([&] { return keys_.down().count(held) == 0; }, 5000));
  EXPECT_EQ(keys_.down(), Keys{repeated});
  ASSERT_TRUE(QTest::qWaitFor([&] { return keys_.down().empty(); }, 5000));
}

TEST_F(LiveKeysTest, PairedModifiersToggleTheirKeys) {
  struct Step {
    KeyCode code;
    uint64_t flags;
    Keys down;
  };
  const Step steps[] = {
      {kLeftShift, platform::kShiftFlag, {kLeftShift}},
      {kRightShift, platform::kShiftFlag, {kLeftShift, kRightShift}},
      {kLeftShift, platform::kShiftFlag, {kRightShift}},  // bit still set
      {kRightShift, 0, {}},
      {kLeftCommand, 0, {}},  // flag clear: removed although never shown
      {kLeftCommand, platform::kCommandFlag, {kLeftCommand}},
      {kLeftCommand, platform::kShiftFlag, {}},  // its own bit is clear
  };
  QSignalSpy spy(&keys_, &LiveKeys::downChanged);
  for (const Step& st : steps) {
    keys_.flagsChanged(st.code, st.flags);
    EXPECT_EQ(keys_.down(), st.down);
  }
  EXPECT_EQ(spy.count(), 7);  // every modifier event publishes
}

TEST_F(LiveKeysTest, OtherFlagKeysShowBriefly) {
  QSignalSpy spy(&keys_, &LiveKeys::downChanged);
  keys_.flagsChanged(kCapsLock, 0x10000);
  keys_.flagsChanged(kFn, 0x800000);
  EXPECT_EQ(keys_.down(), (Keys{kCapsLock, kFn}));
  QTest::qWait(300);
  EXPECT_TRUE(keys_.down().empty());
  EXPECT_EQ(spy.count(), 4);
  keys_.flagsChanged(kCapsLock, 0);  // Caps Lock off shows again
  EXPECT_EQ(keys_.down(), Keys{kCapsLock});
  QTest::qWait(300);
  EXPECT_TRUE(keys_.down().empty());
}

TEST_F(LiveKeysTest, OtherFlagKeyIsRemovedWhateverHappenedMeanwhile) {
  keys_.flagsChanged(kCapsLock, 0x10000);
  keys_.keyDown(kCapsLock);  // a newer stamp does not keep it
  QTest::qWait(300);
  EXPECT_TRUE(keys_.down().empty());
}

}  // namespace
