// velquist_notifications: a stand-in for the desktop's notification service
// on a private session bus. It owns org.freedesktop.Notifications, appends
// every notification it is sent to the file named by its argument, one line
// "<app name>\t<summary>\t<body>" each, and prints "ready" once it owns the
// name, so a test knows that notifications from then on reach it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class Notifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  explicit Notifications(QString log) : log_(std::move(log)) {}

 public slots:
  Q_SCRIPTABLE uint Notify(const QString& appName, uint, const QString&, const QString& summary,
                           const QString& body, const QStringList&, const QVariantMap&, int) {
    QFile f(log_);
    if (f.open(QIODevice::Append)) f.write((appName + '\t' + summary + '\t' + body + '\n').toUtf8());
    return ++last_;
  }
  Q_SCRIPTABLE QStringList GetCapabilities() { return {QStringLiteral("body")}; }
  Q_SCRIPTABLE void CloseNotification(uint) {}

 private:
  QString log_;
  uint last_ = 0;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  Notifications service(QFile::decodeName(argv[1]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                          QDBusConnection::ExportScriptableSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "main.moc"
