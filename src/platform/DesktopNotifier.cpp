#include "platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

const QString kSummary = QStringLiteral("Velquist");

// A service started on demand may take a moment; a reply later than this
// counts as no service.
constexpr int kTimeoutMs = 10000;

}  // namespace

DesktopNotifier::DesktopNotifier(Fallback fallback, QObject* parent)
    : QObject(parent), fallback_(std::move(fallback)) {}

void DesktopNotifier::notify(const QString& body) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    fallback_(kSummary, body);
    return;
  }
  QDBusMessage m = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire
  // timeout (-1: the server's default).
  m << QStringLiteral("Velquist") << 0u << QStringLiteral("velquist") << kSummary << body
    << QStringList() << QVariantMap() << -1;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(m, kTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, body](QDBusPendingCallWatcher* w) {
    if (w->isError()) fallback_(kSummary, body);
    w->deleteLater();
  });
}

}  // namespace platform
