// DesktopNotifier: tells the user something through the desktop's
// notification service (org.freedesktop.Notifications on the session bus),
// the place where a tray application speaks on Linux.
//
// `notify` never blocks: the call goes out asynchronously, and when no
// service takes it (no session bus, no service, an error reply) the text goes
// to `fallback` instead (the app shows it as the tray icon's message). Texts
// are plain, one short paragraph; the summary is always "Velquist".
// Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace platform {

class DesktopNotifier : public QObject {
  Q_OBJECT
 public:
  using Fallback = std::function<void(const QString& summary, const QString& body)>;

  explicit DesktopNotifier(Fallback fallback, QObject* parent = nullptr);

  void notify(const QString& body);

 private:
  Fallback fallback_;
};

}  // namespace platform
