// Private D-Bus sessions for tests.
// - PrivateSessionBus: a dbus-daemon of the test's own (session
//   configuration), started by the constructor and killed with the object;
//   `address()` is empty when it could not start (tests skip without
//   dbus-daemon).
// - LockServices: stub logind (manager and one session with LockedHint,
//   Lock and Unlock) and org.freedesktop.ScreenSaver, owned by a connection
//   of their own and served from a thread of their own, so that blocking
//   calls made on the main thread get their answers.
#pragma once

#include "support/TestProcess.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <atomic>

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  const QString& address() const { return address_; }
  // `env` with this bus as the session bus.
  QProcessEnvironment environment(QProcessEnvironment env) const;

 private:
  TestProcess daemon_;
  QString address_;
};

class StubLogind : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public slots:
  QDBusObjectPath GetSession(const QString&) { return path(); }
  QDBusObjectPath GetSessionByPID(uint) { return path(); }

 public:
  static QDBusObjectPath path() { return QDBusObjectPath("/org/freedesktop/login1/session/_31"); }
};

class StubSession : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
  Q_PROPERTY(bool LockedHint READ lockedHint)
 public:
  bool lockedHint() const { return locked; }
  std::atomic<bool> locked{false};
};

class StubSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public slots:
  bool GetActive() { return active; }

 public:
  std::atomic<bool> active{false};
};

class LockServices {
 public:
  // Registers the services on the bus at `address`; `ok()` tells whether
  // they own their names.
  explicit LockServices(const QString& address);
  ~LockServices();
  bool ok() const { return ok_; }

  // Sets the state the services answer with, without telling anyone.
  void setLockedHint(bool on) { session_.locked = on; }
  void setSaverActive(bool on) { saver_.active = on; }
  // Sets the state and sends the signal that tells it.
  void lockedHint(bool on);
  void saverActive(bool on);
  // Sends logind's session signal "Lock" or "Unlock".
  void loginSignal(const char* name);

 private:
  QDBusConnection bus_{"none"};
  QThread thread_;
  StubLogind logind_;
  StubSession session_;
  StubSaver saver_;
  bool ok_ = false;
};
