// Shutdown: SIGTERM, SIGINT and the end of the session leave through the
// normal exit path and run `save` (which writes a dirty store) first.
//
// The signal handler only writes one byte to a pipe (async-signal-safe); a
// QSocketNotifier on the other end runs `save` and quits the event loop on
// the main thread. The session's commit-data request and aboutToQuit run
// `save` too, so every way out writes what is unsaved. One instance per
// process. Main thread only.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class Shutdown : public QObject {
  Q_OBJECT
 public:
  explicit Shutdown(std::function<void()> save, QObject* parent = nullptr);
  ~Shutdown() override;

 private:
  void onSignal();

  std::function<void()> save_;
  QSocketNotifier* notifier_ = nullptr;
};
