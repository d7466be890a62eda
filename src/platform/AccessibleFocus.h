// AccessibleFocus: whether the focused accessible object is a password field
// (AT-SPI role "password text"), so that what is typed into it never reaches
// the statistics.
//
// Works on the accessibility bus that GTK and Qt applications join: its
// address comes from org.a11y.Bus (GetAddress) on the session bus, asked only
// while that service has an owner, so no bus is started for us. On it the
// watch registers with the AT-SPI registry for focus events (which lets the
// applications send them) and, for each object that reports it got the focus
// (object:state-changed:focused, or the focus: event), asks the object's
// role without blocking. The password state ends when that object reports
// the focus lost, when its window is deactivated, or when its application
// leaves the bus. It never switches accessibility on for the desktop:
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
  void lost();  // no object known to have the focus
  void setPassword(bool on);

  QDBusConnection session_;
  QString busName_;  // our connection to the accessibility bus, empty when none
  QDBusConnection a11y_{QString()};
  QString app_;   // bus name and path of the object with the focus
  QString path_;
  quint64 asked_ = 0;  // numbers the role questions; only the latest counts
  bool password_ = false;
};

}  // namespace platform
