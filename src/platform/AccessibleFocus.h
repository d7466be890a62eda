// AccessibleFocus: whether the focused accessible object is a password field
// (AT-SPI role "password text"), so that what is typed into it never reaches
// the statistics.
//
// Works on the accessibility bus that GTK and Qt applications join: its
// address comes from org.a11y.Bus (GetAddress) on the session bus, asked only
// while that service has an owner, so no bus is started for us. On it the
// watch registers with the AT-SPI registry for focus events (which lets the
// applications send them) and, for each object an application reports
// focused (object:state-changed:focused, or the focus: event), asks that
// application, the signal's sender and the object's owner, for the object's
// role without blocking. Once a password field has the focus only its own
// application ends that: the field reports the focus lost, the application
// reports its window deactivated or another object of its own focused and
// tells its role, or it leaves the bus. Focus signals of any other sender
// meanwhile, and questions that find no answer, change nothing. It never
// switches accessibility on for the desktop:
// applications that do not take part, or a session without the bus, are
// never secret here and counting goes on as before. Main thread only.
#pragma once

#include "platform/SecretWitness.h"

#include <QDBusConnection>
#include <QString>

namespace platform {

class AccessibleFocus : public SecretWitness {
  Q_OBJECT
 public:
  // Finds the accessibility bus through `sessionBus` (tests pass a private
  // one).
  explicit AccessibleFocus(const QDBusConnection& sessionBus, QObject* parent = nullptr);
  // Uses the session bus of the process.
  explicit AccessibleFocus(QObject* parent = nullptr);
  ~AccessibleFocus() override;

  bool secret() const override { return password_; }

 private slots:
  void onStateChanged(const QDBusMessage& m);
  void onFocus(const QDBusMessage& m);
  void onDeactivate(const QDBusMessage& m);
  void onOwnerChanged(const QString& name, const QString& before, const QString& after);

 private:
  void join();
  void leave();
  void focused(const QString& app, const QString& path);
  void lost();  // the object with the focus lost it
  void setPassword(bool on);

  QDBusConnection session_;
  QString busName_;  // our connection to the accessibility bus, empty when none
  QDBusConnection a11y_{QString()};
  // The unique bus name and path of the object that has the focus, as its
  // owner confirmed; empty when none.
  QString app_;
  QString path_;
  // Numbers the role questions: an answer counts unless one to a later
  // question has already been taken.
  quint64 asked_ = 0;
  quint64 answered_ = 0;
  bool password_ = false;
};

}  // namespace platform
