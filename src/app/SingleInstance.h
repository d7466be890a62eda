// SingleInstance: one running Velquist per user, so two processes never
// write the same files.
//
// The first process holds a lock file in the user's runtime folder
// ($XDG_RUNTIME_DIR, private to the user) and listens on a local socket
// beside it, readable by the user alone. Where the user has no usable
// runtime folder (none set, and the one Qt would use instead belongs to
// someone else), both live in Velquist's own 0700 data folder. A later
// launch finds the lock taken, connects, asks the first one to come forward
// and should exit. A lock left by a process that died is taken over, and so
// is one let go while a later launch waits (the first one was quitting).
// Main thread only.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `folder`: where the lock and the socket live.
  explicit SingleInstance(const QString& folder, QObject* parent = nullptr);

  // The user's runtime folder, else Velquist's data folder.
  static QString defaultFolder();

  // Takes the lock when it is free, without listening yet; may come before
  // the QApplication exists, so that the one instance knows it is the one
  // early in its start. claim() then listens.
  bool lock();
  // True when this process is the one instance (it now listens); false when
  // another one runs, which has then been asked to come forward.
  bool claim();

 signals:
  // A later launch asked this instance to come forward.
  void activationRequested();

 private:
  void listen();

  QString socketPath_;
  QString lockPath_;
  QLockFile lock_;
  QLocalServer server_;
};
