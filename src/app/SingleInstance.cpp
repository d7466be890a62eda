#include "app/SingleInstance.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent),
      socketPath_(folder + QStringLiteral("/velquist.socket")),
      lockPath_(folder + QStringLiteral("/velquist.lock")),
      lock_(lockPath_) {
  // Stale only when the holder's process is gone, never by age.
  lock_.setStaleLockTime(0);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      emit activationRequested();
    }
  });
}

QString SingleInstance::defaultFolder() {
  // Qt answers only with a folder that is the user's alone (0700, owned by
  // them), and with nothing when the one it would use is not.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? platform::dataFolder() : runtime;
}

bool SingleInstance::lock() {
  if (lock_.isLocked()) return true;
  if (!lock_.tryLock(0)) return false;
  // Created 0666 less the umask: nothing of ours is open to others.
  QFile::setPermissions(lockPath_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

// We hold the lock, so a socket file left behind is a dead instance's.
void SingleInstance::listen() {
  if (server_.isListening()) return;
  QLocalServer::removeServer(socketPath_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(socketPath_);
}

bool SingleInstance::claim() {
  auto takeLock = [this] {
    if (!lock()) return false;
    listen();
    return true;
  };
  if (takeLock()) return true;
  // Without a usable lock file (folder missing or read-only) run unguarded
  // rather than not at all.
  if (lock_.error() != QLockFile::LockFailedError) return true;

  // The first instance may still be starting: give it time to listen. Or it
  // may be quitting: once it lets go of the lock, this one takes over.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (takeLock()) return true;
    QLocalSocket s;
    s.connectToServer(socketPath_);
    if (s.waitForConnected(250)) {
      s.write("raise\n");
      s.waitForBytesWritten(500);
      s.disconnectFromServer();
      return false;
    }
    QThread::msleep(100);
  }
  return false;
}
