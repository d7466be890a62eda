/*
 * Gives tests a D-Bus of their own with lock-related services on it. PrivateSessionBus starts
 * dbus-daemon and keeps the first line it prints as the address. LockServices connects there,
 * moves its three stubs onto its own running thread, exports them and claims both names. Its
 * setters change the stubs' atomic state from the test thread and send the matching signal.
 */
#include "support/SessionBus.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QVariantMap>

PrivateSessionBus::PrivateSessionBus() {
  daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  QByteArray out;
  QElapsedTimer t;
  t.start();
  // Stops at the first newline, when the daemon exits or after 10 s; if no line arrives, address_
  // stays empty.
  while (!out.contains('\n') && t.elapsed() < 10000 && daemon_.state() != QProcess::NotRunning) {
    daemon_.waitForReadyRead(200);
    out += daemon_.readAllStandardOutput();
  }
  if (out.contains('\n')) address_ = QString::fromUtf8(out.trimmed());
}

QProcessEnvironment PrivateSessionBus::environment(QProcessEnvironment env) const {
  env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  return env;
}

LockServices::LockServices(const QString& address) {
  static int serial = 0;
  // A fresh name per instance, because connecting under a name already in use returns that
  // existing connection.
  bus_ = QDBusConnection::connectToBus(address, QString("lock-services-%1").arg(serial++));
  if (!bus_.isConnected()) return;
  thread_.start();
  for (QObject* o : {static_cast<QObject*>(&logind_), static_cast<QObject*>(&session_),
                     static_cast<QObject*>(&saver_)})
    o->moveToThread(&thread_);
  bus_.registerObject("/org/freedesktop/login1", &logind_, QDBusConnection::ExportAllSlots);
  bus_.registerObject(StubLogind::path().path(), &session_, QDBusConnection::ExportAllProperties);
  bus_.registerObject("/org/freedesktop/ScreenSaver", &saver_, QDBusConnection::ExportAllSlots);
  ok_ = bus_.registerService("org.freedesktop.login1") &&
        bus_.registerService("org.freedesktop.ScreenSaver");
}

LockServices::~LockServices() {
  const QString name = bus_.name();
  // Drops this handle's reference to the named connection before disconnecting it.
  bus_ = QDBusConnection("none");
  QDBusConnection::disconnectFromBus(name);
  thread_.quit();
  thread_.wait();
}

void LockServices::lockedHint(bool on) {
  session_.locked = on;
  auto m = QDBusMessage::createSignal(StubLogind::path().path(), "org.freedesktop.DBus.Properties",
                                      "PropertiesChanged");
  // The arguments are the interface, the map of changed properties and an empty list of
  // invalidated ones.
  m << QString("org.freedesktop.login1.Session") << QVariantMap{{"LockedHint", on}}
    << QStringList();
  bus_.send(m);
}

void LockServices::saverActive(bool on) {
  saver_.active = on;
  bus_.send(QDBusMessage::createSignal("/org/freedesktop/ScreenSaver",
                                       "org.freedesktop.ScreenSaver", "ActiveChanged")
            << on);
}

void LockServices::loginSignal(const char* name) {
  bus_.send(QDBusMessage::createSignal(StubLogind::path().path(),
                                       "org.freedesktop.login1.Session", name));
}
