// SessionLock: whether the user's session is locked right now, so that what
// is typed into a lock screen never reaches the statistics. Two witnesses,
// either one is enough:
// - logind: the `LockedHint` property of this process's session
//   (org.freedesktop.login1 on the system bus), followed through its
//   property changes;
// - the screen saver: `ActiveChanged` of org.freedesktop.ScreenSaver on the
//   session bus (and its `GetActive` at start).
// A bus that cannot be reached leaves its witness silent (not locked).
// Main thread only.
#pragma once

#include "platform/EventTap.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <set>

namespace platform {

class SessionLock : public QObject {
  Q_OBJECT
 public:
  // Watches the given buses (tests pass a private bus for both).
  SessionLock(const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
              QObject* parent = nullptr);
  // Watches the system and session buses of the process.
  explicit SessionLock(QObject* parent = nullptr);

  bool locked() const { return loginLocked_ || saverActive_; }

 signals:
  void lockedChanged(bool locked);

 private slots:
  void onLoginProperties(const QString& interface, const QVariantMap& changed,
                         const QStringList& invalidated);
  void onSaverActive(bool active);

 private:
  void readLockedHint();
  void set(bool& witness, bool value);

  QDBusConnection system_;
  QDBusConnection session_;
  QString sessionPath_;  // the logind session object, empty when unknown
  bool loginLocked_ = false;
  bool saverActive_ = false;
};

// PrivacyGate: decides which records pass given the lock state. While locked
// nothing is delivered except the release of a key whose press was
// delivered, so no key stays shown as held; the release (and the repeats) of
// a key pressed while locked are dropped even after unlocking, so no release
// is ever counted as a press.
class PrivacyGate {
 public:
  bool pass(const KeyEvent& e, bool locked);

 private:
  std::set<int64_t> delivered_;   // pressed and delivered, not yet released
  std::set<int64_t> suppressed_;  // pressed while locked, not yet released
};

}  // namespace platform
