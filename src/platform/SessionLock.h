// SessionLock: whether the user's session is locked right now, so that what
// is typed into a lock screen never reaches the statistics. Any one witness
// is enough:
// - logind (system bus): the `LockedHint` of this process's session, read at
//   start and followed through its property changes, and the session's
//   `Lock` / `Unlock` signals (a Lock holds until Unlock or until LockedHint
//   is next reported false);
// - the screen savers of the session bus: org.freedesktop.ScreenSaver and
//   the GNOME, MATE and Cinnamon ones, each where present: `GetActive` at
//   start and when the service appears, then `ActiveChanged`.
// Signals count only when they come from the bus name that owns the service
// and on its documented object path; the same signal from any other sender
// or path is ignored. A bus or service that cannot be reached leaves its
// witness silent (not locked). Main thread only.
#pragma once

#include "platform/EventTap.h"
#include "platform/SecretWitness.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <set>
#include <vector>

namespace platform {

class SessionLock : public SecretWitness, protected QDBusContext {
  Q_OBJECT
 public:
  // Watches the given buses (tests pass a private bus for both).
  SessionLock(const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
              QObject* parent = nullptr);
  // Watches the system and session buses of the process.
  explicit SessionLock(QObject* parent = nullptr);
  ~SessionLock() override;

  bool locked() const;
  bool secret() const override { return locked(); }
  void secretGrabEnded() override;

 private slots:
  void onLoginProperties(const QString& interface, const QVariantMap& changed,
                         const QStringList& invalidated);
  void onLoginLock();
  void onLoginUnlock();
  void onSaverActive(bool active);

 private:
  void readLockedHint();
  void readSaver(size_t i);
  void update(const std::function<void()>& change);

  QDBusConnection system_;
  QDBusConnection session_;
  QString sessionPath_;  // the logind session object, empty when unknown
  bool lockedHint_ = false;
  bool lockRequested_ = false;  // logind's Lock, not yet answered
  std::vector<bool> saverActive_;  // one per known screen saver
};

// PrivacyGate: decides which records pass given whether input is secret.
// While secret nothing is delivered except the release of a key whose press
// was delivered, so no key stays shown as held; the release (and the
// repeats) of a key pressed while secret are dropped even after the secret
// ends, so no release is ever counted as a press.
class PrivacyGate {
 public:
  bool pass(const KeyEvent& e, bool secret);

 private:
  std::set<int64_t> delivered_;   // pressed and delivered, not yet released
  std::set<int64_t> suppressed_;  // pressed while secret, not yet released
};

}  // namespace platform
