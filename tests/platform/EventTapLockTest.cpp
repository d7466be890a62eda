// The system tap around its sources: source choice, queued delivery, and the
// session lock (logind's LockedHint and the screen saver) on a private bus.
#include "platform/SessionLock.h"
#include "platform/SystemEventTap.h"

#include "EventTapRecords.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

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
  SystemEventTap tap(src.factories(), nullptr);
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

// Fake logind and screen saver, served from a thread of their own so that
// the blocking calls of SessionLock on the main thread get their answers.
class FakeLogind : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public slots:
  QDBusObjectPath GetSession(const QString&) { return path(); }
  QDBusObjectPath GetSessionByPID(uint) { return path(); }

 public:
  static QDBusObjectPath path() { return QDBusObjectPath("/org/freedesktop/login1/session/_31"); }
};

class FakeSession : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
  Q_PROPERTY(bool LockedHint READ lockedHint)
 public:
  bool lockedHint() const { return locked; }
  std::atomic<bool> locked{false};
};

class FakeSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public slots:
  bool GetActive() { return active; }

 public:
  std::atomic<bool> active{false};
};

class SessionLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QByteArray address;
    QElapsedTimer t;
    t.start();
    while (!address.contains('\n') && t.elapsed() < 10000 &&
           daemon_.state() != QProcess::NotRunning) {
      daemon_.waitForReadyRead(200);
      address += daemon_.readAllStandardOutput();
    }
    ASSERT_TRUE(address.contains('\n')) << "dbus-daemon did not start";
    address_ = QString::fromUtf8(address.trimmed());
    services_ = QDBusConnection::connectToBus(address_, "capture-services");
    ASSERT_TRUE(services_.isConnected());
    thread_.start();
    for (QObject* o : {static_cast<QObject*>(&logind_), static_cast<QObject*>(&session_),
                       static_cast<QObject*>(&saver_)})
      o->moveToThread(&thread_);
    services_.registerObject("/org/freedesktop/login1", &logind_, QDBusConnection::ExportAllSlots);
    services_.registerObject(FakeLogind::path().path(), &session_,
                             QDBusConnection::ExportAllProperties);
    services_.registerObject("/org/freedesktop/ScreenSaver", &saver_,
                             QDBusConnection::ExportAllSlots);
    ASSERT_TRUE(services_.registerService("org.freedesktop.login1"));
    ASSERT_TRUE(services_.registerService("org.freedesktop.ScreenSaver"));
    client_ = QDBusConnection::connectToBus(address_, "capture-client");
  }

  void TearDown() override {
    lock_.reset();
    QDBusConnection::disconnectFromBus("capture-client");
    QDBusConnection::disconnectFromBus("capture-services");
    thread_.quit();
    thread_.wait();
    daemon_.kill();
    daemon_.waitForFinished();
  }

  void makeLock() { lock_ = std::make_unique<SessionLock>(client_, client_); }

  void lockedHint(bool on) {
    session_.locked = on;
    auto m = QDBusMessage::createSignal(FakeLogind::path().path(),
                                        "org.freedesktop.DBus.Properties", "PropertiesChanged");
    m << QString("org.freedesktop.login1.Session") << QVariantMap{{"LockedHint", on}}
      << QStringList();
    services_.send(m);
  }

  void saverActive(bool on) {
    saver_.active = on;
    services_.send(QDBusMessage::createSignal("/org/freedesktop/ScreenSaver",
                                              "org.freedesktop.ScreenSaver", "ActiveChanged")
                   << on);
  }

  // Waits for a lock state to arrive over the bus.
  bool becomes(bool locked) {
    QElapsedTimer t;
    t.start();
    while (lock_->locked() != locked && t.elapsed() < 5000) pump(10);
    return lock_->locked() == locked;
  }

  QProcess daemon_;
  QString address_;
  QDBusConnection services_{"none"};
  QDBusConnection client_{"none"};
  QThread thread_;
  FakeLogind logind_;
  FakeSession session_;
  FakeSaver saver_;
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
  session_.locked = true;
  makeLock();
  EXPECT_TRUE(lock_->locked());
  lock_.reset();
  session_.locked = false;
  saver_.active = true;
  makeLock();
  EXPECT_TRUE(lock_->locked());
}

TEST_F(SessionLockTest, TheTapDeliversNothingWhileLocked) {
  makeLock();
  Sources src;
  src.listens[0] = true;
  SystemEventTap tap(src.factories(), lock_.get());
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

TEST(SessionLockWithoutBus, IsNeverLocked) {
  SessionLock lock(QDBusConnection("none"), QDBusConnection("none"));
  EXPECT_FALSE(lock.locked());
}

}  // namespace

#include "EventTapLockTest.moc"
