// XdgLoginItem: the login item as an XDG autostart entry,
// <autostart dir>/velquist.desktop, whose Exec line starts `executable` with
// the marker argument kLoginMarker, so a launch by the session can be told
// from one by the user.
//
// The item is in force when the entry exists, its Exec names this executable
// (compared as canonical paths) and it is neither Hidden nor disabled for
// GNOME. The entry is written 0600 and a missing autostart folder is made
// 0700, whatever the umask, since whoever could change Exec would run code as
// this user. Failures to write or remove the entry are swallowed; `enabled()`
// always reports what is on disk.
#pragma once

#include "platform/LoginItem.h"

#include <QString>
#include <QStringList>

namespace platform {

inline constexpr char kLoginMarker[] = "--login";

class XdgLoginItem final : public LoginItem {
 public:
  XdgLoginItem(QString autostartDir, QString executable);

  // $XDG_CONFIG_HOME/autostart (default ~/.config/autostart).
  static QString defaultAutostartDir();

  void enable() override;
  void disable() override;
  bool enabled() const override;

  QString entryPath() const;

 private:
  QString dir_;
  QString executable_;
};

// Whether the process was started by its autostart entry (the marker argument
// is among `arguments`, the program name excluded).
bool launchedAtLogin(const QStringList& arguments);

// The Exec value of a desktop entry for `arguments`, and back. Arguments are
// quoted and escaped by the freedesktop.org desktop-entry rules, so paths with
// spaces, quotes, backslashes or percent signs survive the round trip.
QString desktopExec(const QStringList& arguments);
QStringList parseDesktopExec(const QString& exec);

}  // namespace platform
