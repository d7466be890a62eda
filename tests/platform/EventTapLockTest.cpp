// The system tap around its sources: source choice, queued delivery, and the
// session lock (logind's LockedHint, Lock and Unlock, the screen saver, and
// the same signals spoofed by another client) on a private bus; the password
// field watch without an accessibility bus.
#include "platform/AccessibleFocus.h"
#include "platform/SessionLock.h"
#include "platform/SystemEventTap.h"

#include "EventTapRecords.h"
#include "support/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

constexpr uint64_t S = kShiftFlag;

void pump(int ms = 50) {
  QElapsedTimer t;
  t.start();
  do QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  while (t.elapsed() < ms);
}

TEST(PrivacyGate, WhileLockedOnlyReleasesOfDeliveredPressesPass) {
  struct Step {
    bool locked;
    Rec record;
    bool passes;
  };
  const Step steps[] = {
      {false, {12, 56, "", S}, true},    // Shift down before the lock
      {false, {10, 0, "a", S}, true},    // A down before the lock
      {true, {11, 0, "", S}, true},      // its release while locked: passes
      {true, {10, 1, "s", S}, false},    // typed into the lock screen
      {true, {10, 1, "s", S, true}, false},
      {true, {12, 56, "", 0}, true},     // Shift's release passes
      {true, {12, 59, "", 0x40000}, false},  // Control pressed while locked
      {false, {12, 59, "", 0}, false},   // its release after unlocking is dropped too
      {false, {10, 1, "s", 0, true}, false},  // a repeat of the key pressed while locked
      {false, {11, 1, "", 0}, false},    // and its release
      {true, {11, 2, "", 0}, false},     // a release never delivered
      {false, {11, 2, "", 0}, true},     // unlocked: stray releases are harmless
      {false, {12, 59, "", 0x40000}, true},
      {false, {12, 59, "", 0}, true},
      {false, {10, 1, "s", 0}, true},
  };
  PrivacyGate gate;
  int i = 0;
  for (const Step& s : steps) {
    const Rec& r = s.record;
    EXPECT_EQ(gate.pass(KeyEvent{r.type, r.code, r.chars, r.flags, r.autorepeat}, s.locked),
              s.passes)
        << "step " << i;
    ++i;
  }
}

// A source that listens when told to and sends what the test gives it.
class FakeSource : public EventTap {
 public:
  explicit FakeSource(bool* listens, int* starts) : listens_(listens), starts_(starts) {}
  bool start() override {
    ++*starts_;
    return *listens_;
  }
  void setHandler(Handler h) override { handler_ = std::move(h); }
  void send(const KeyEvent& e) { handler_(e); }

 private:
  bool* listens_;
  int* starts_;
  Handler handler_;
};

struct Sources {
  bool listens[2] = {false, false};
  int starts[2] = {0, 0};
  FakeSource* made[2] = {nullptr, nullptr};
  std::vector<SystemEventTap::SourceFactory> factories() {
    std::vector<SystemEventTap::SourceFactory> f;
    for (int i = 0; i < 2; ++i)
      f.push_back([this, i] {
        auto s = std::make_unique<FakeSource>(&listens[i], &starts[i]);
        made[i] = s.get();
        return s;
      });
    return f;
  }
};

TEST(SystemEventTap, KeepsTheFirstSourceThatListensAndTriesAgainWhenItStops) {
  Sources src;
  SystemEventTap tap(src.factories(), {});
  std::vector<KeyEvent> got;
  tap.setHandler([&](const KeyEvent& e) { got.push_back(e); });

  EXPECT_FALSE(tap.start());  // neither listens: the missing permission
  src.listens[1] = true;
  EXPECT_TRUE(tap.start());
  EXPECT_TRUE(tap.start());
  EXPECT_EQ(src.starts[0], 2);  // the first was not tried again while the second listens
  EXPECT_EQ(src.starts[1], 3);

  // Records are queued: they arrive from the event loop, in order; a source
  // that is not the listening one is not heard.
  src.made[1]->send({10, 0, "a", 0, false});
  src.made[0]->send({10, 1, "s", 0, false});
  src.made[1]->send({11, 0, "", 0, false});
  EXPECT_TRUE(got.empty());
  pump();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (Rec{10, 0, "a", 0}));
  EXPECT_EQ(got[1], (Rec{11, 0, "", 0}));

  // The listening source stopped (its server went away): start() looks again
  // from the first.
  src.listens[1] = false;
  src.listens[0] = true;
  EXPECT_TRUE(tap.start());
  got.clear();
  src.made[0]->send({10, 1, "s", 0, false});
  pump();
  ASSERT_EQ(got.size(), 1u);
}

class SessionLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start";
    services_ = std::make_unique<LockServices>(bus_.address());
    ASSERT_TRUE(services_->ok());
    client_ = QDBusConnection::connectToBus(bus_.address(), "lock-client");
  }

  void TearDown() override {
    lock_.reset();
    QDBusConnection::disconnectFromBus("lock-client");
    services_.reset();
  }

  void makeLock() { lock_ = std::make_unique<SessionLock>(client_, client_); }
  void lockedHint(bool on) { services_->lockedHint(on); }
  void saverActive(bool on) { services_->saverActive(on); }

  // Waits for a lock state to arrive over the bus.
  bool becomes(bool locked) {
    QElapsedTimer t;
    t.start();
    while (lock_->locked() != locked && t.elapsed() < 5000) pump(10);
    return lock_->locked() == locked;
  }

  PrivateSessionBus bus_;
  std::unique_ptr<LockServices> services_;
  QDBusConnection client_{"none"};
  std::unique_ptr<SessionLock> lock_;
};

TEST_F(SessionLockTest, FollowsLockedHintAndTheScreenSaver) {
  makeLock();
  EXPECT_FALSE(lock_->locked());
  lockedHint(true);
  EXPECT_TRUE(becomes(true));
  saverActive(true);
  lockedHint(false);
  pump(200);
  EXPECT_TRUE(lock_->locked());  // the screen saver still says locked
  saverActive(false);
  EXPECT_TRUE(becomes(false));
}

TEST_F(SessionLockTest, ReadsTheStateAtStart) {
  services_->setLockedHint(true);
  makeLock();
  EXPECT_TRUE(lock_->locked());
  lock_.reset();
  services_->setLockedHint(false);
  services_->setSaverActive(true);
  makeLock();
  EXPECT_TRUE(lock_->locked());
}

TEST_F(SessionLockTest, TheTapDeliversNothingWhileLocked) {
  makeLock();
  Sources src;
  src.listens[0] = true;
  SystemEventTap tap(src.factories(), {lock_.get()});
  std::vector<KeyEvent> got;
  tap.setHandler([&](const KeyEvent& e) { got.push_back(e); });
  ASSERT_TRUE(tap.start());
  src.made[0]->send({10, 4, "h", 0, false});
  saverActive(true);
  ASSERT_TRUE(becomes(true));
  src.made[0]->send({11, 4, "", 0, false});  // released: passes
  src.made[0]->send({10, 35, "p", 0, false});
  src.made[0]->send({11, 35, "", 0, false});
  saverActive(false);
  ASSERT_TRUE(becomes(false));
  src.made[0]->send({10, 34, "i", 0, false});
  pump();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (Rec{10, 4, "h", 0}));
  EXPECT_EQ(got[1], (Rec{11, 4, "", 0}));
  EXPECT_EQ(got[2], (Rec{10, 34, "i", 0}));
}

TEST_F(SessionLockTest, FollowsLogindLockAndUnlock) {
  makeLock();
  services_->loginSignal("Lock");
  EXPECT_TRUE(becomes(true));
  services_->loginSignal("Unlock");
  EXPECT_TRUE(becomes(false));
  // A locker that reports the unlock through LockedHint ends a Lock too.
  services_->loginSignal("Lock");
  ASSERT_TRUE(becomes(true));
  lockedHint(true);
  lockedHint(false);
  EXPECT_TRUE(becomes(false));
}

// Another client of the bus sends the services' signals: on the documented
// path, on another path, as a screen saver that another client owns. None of
// them counts.
TEST_F(SessionLockTest, IgnoresSignalsFromAnyoneButTheServiceOwner) {
  makeLock();
  QDBusConnection spoof = QDBusConnection::connectToBus(bus_.address(), "spoof");
  auto saver = [](const char* path) {
    return QDBusMessage::createSignal(path, "org.freedesktop.ScreenSaver", "ActiveChanged")
           << true;
  };
  spoof.send(saver("/org/freedesktop/ScreenSaver"));
  spoof.send(saver("/ScreenSaver"));
  spoof.send(QDBusMessage::createSignal(StubLogind::path().path(),
                                        "org.freedesktop.login1.Session", "Lock"));
  auto hint = QDBusMessage::createSignal(StubLogind::path().path(),
                                         "org.freedesktop.DBus.Properties", "PropertiesChanged");
  hint << QString("org.freedesktop.login1.Session") << QVariantMap{{"LockedHint", true}}
       << QStringList();
  spoof.send(hint);
  pump(300);
  EXPECT_FALSE(lock_->locked());
  // The owner is heard.
  saverActive(true);
  EXPECT_TRUE(becomes(true));
  QDBusConnection::disconnectFromBus("spoof");
}

TEST(SessionLockWithoutBus, IsNeverLocked) {
  SessionLock lock(QDBusConnection("none"), QDBusConnection("none"));
  EXPECT_FALSE(lock.locked());
}

// Without a session bus, or on one where no accessibility bus is offered,
// no field is ever a password field, and the watch starts no bus itself.
TEST_F(SessionLockTest, APasswordFieldIsNeverSeenWithoutAnAccessibilityBus) {
  AccessibleFocus none(QDBusConnection("none"));
  EXPECT_FALSE(none.secret());
  AccessibleFocus focus(client_);
  pump(100);
  EXPECT_FALSE(focus.secret());
  EXPECT_FALSE(client_.interface()->isServiceRegistered("org.a11y.Bus"));
}

}  // namespace
