#include "platform/AccessibleFocus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <atomic>

namespace platform {
namespace {

const QString kLauncher = QStringLiteral("org.a11y.Bus");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
constexpr uint32_t kPasswordTextRole = 40;  // ATSPI_ROLE_PASSWORD_TEXT
constexpr int kTimeoutMs = 1000;  // a bus that hangs must not stall the app

// The focus events the applications are asked to send.
const char* const kEvents[] = {"object:state-changed:focused", "focus:", "window:deactivate"};

}  // namespace

AccessibleFocus::AccessibleFocus(QObject* parent)
    : AccessibleFocus(QDBusConnection::sessionBus(), parent) {}

AccessibleFocus::AccessibleFocus(const QDBusConnection& sessionBus, QObject* parent)
    : SecretWitness(parent), session_(sessionBus) {
  if (!session_.isConnected()) return;
  auto* watcher = new QDBusServiceWatcher(kLauncher, session_,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
    leave();
    join();
  });
  join();
}

AccessibleFocus::~AccessibleFocus() { leave(); }

void AccessibleFocus::join() {
  if (!session_.interface()->isServiceRegistered(kLauncher)) return;
  const QDBusMessage reply = session_.call(
      QDBusMessage::createMethodCall(kLauncher, QStringLiteral("/org/a11y/bus"), kLauncher,
                                     QStringLiteral("GetAddress")),
      QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  const QString address = reply.arguments().at(0).toString();
  if (address.isEmpty()) return;

  static std::atomic<int> serial{0};
  busName_ = QStringLiteral("velquist-a11y-%1").arg(serial++);
  a11y_ = QDBusConnection::connectToBus(address, busName_);
  if (!a11y_.isConnected()) {
    leave();
    return;
  }
  // Any sender, any path: every application sends its own objects' events.
  a11y_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                QStringLiteral("StateChanged"), this, SLOT(onStateChanged(QDBusMessage)));
  a11y_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"),
                QStringLiteral("Focus"), this, SLOT(onFocus(QDBusMessage)));
  a11y_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Window"),
                QStringLiteral("Deactivate"), this, SLOT(onDeactivate(QDBusMessage)));
  a11y_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                SLOT(onOwnerChanged(QString, QString, QString)));
  for (const char* event : kEvents) {
    auto m = QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"),
                                            kRegistry, QStringLiteral("RegisterEvent"));
    m << QString::fromLatin1(event) << QStringList() << QString();
    a11y_.call(m, QDBus::NoBlock);
  }
}

void AccessibleFocus::leave() {
  if (!busName_.isEmpty()) {
    a11y_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(busName_);
    busName_.clear();
  }
  lost();
}

void AccessibleFocus::lost() {
  app_.clear();
  path_.clear();
  setPassword(false);
}

void AccessibleFocus::onStateChanged(const QDBusMessage& m) {
  const QVariantList args = m.arguments();
  if (args.size() < 2 || args.at(0).toString() != QLatin1String("focused")) return;
  if (args.at(1).toInt() != 0) {
    focused(m.service(), m.path());
  } else if (m.service() == app_ && m.path() == path_) {
    lost();
  }
}

void AccessibleFocus::onFocus(const QDBusMessage& m) { focused(m.service(), m.path()); }

void AccessibleFocus::onDeactivate(const QDBusMessage& m) {
  if (m.service() == app_) lost();
}

void AccessibleFocus::onOwnerChanged(const QString& name, const QString&, const QString& after) {
  if (name == app_ && after.isEmpty()) lost();
}

void AccessibleFocus::focused(const QString& app, const QString& path) {
  // A password field's focus is ended by its own application only: another
  // sender cannot speak for it, now nor when its answer comes.
  if (password_ && app != app_) return;
  const quint64 question = ++asked_;
  // Until the role is known the state stays as it was (from one password
  // field to the next it stays secret). The object's owner is the sender,
  // whose own objects its paths name. A question that finds no answer
  // changes nothing: it can neither end a password field's focus nor keep a
  // later one from being seen.
  auto m = QDBusMessage::createMethodCall(app, path, QStringLiteral("org.a11y.atspi.Accessible"),
                                          QStringLiteral("GetRole"));
  auto* watcher = new QDBusPendingCallWatcher(a11y_.asyncCall(m, kTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, watcher, question, app, path](QDBusPendingCallWatcher*) {
            watcher->deleteLater();
            const QDBusPendingReply<uint32_t> role = *watcher;
            if (role.isError() || question <= answered_ || (password_ && app != app_)) return;
            answered_ = question;
            app_ = app;
            path_ = path;
            setPassword(role.value() == kPasswordTextRole);
          });
}

void AccessibleFocus::setPassword(bool on) {
  if (password_ == on) return;
  password_ = on;
  emit secretChanged(on);
}

}  // namespace platform
