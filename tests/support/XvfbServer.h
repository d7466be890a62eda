// XvfbServer: a private X server for end-to-end tests, on a display chosen by
// the server itself (-displayfd) so that parallel tests never share one;
// ended with the object, or with the test program however it ends.
//
// The server takes connections once it has named its display (it listens
// before it writes the number). It runs with -noreset: by default an X
// server resets itself whenever its last client disconnects, and a client
// that connects during that reset is turned away ("could not connect to
// display"). Tests open and close short connections all the time (probes,
// xdotool), so without it any start of a client could be refused.
#pragma once

#include "support/TestProcess.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

class XvfbServer {
 public:
  explicit XvfbServer(QSize screen = QSize(800, 600)) {
    const QString size = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    process_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", size});
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains('\n') && t.elapsed() < 10000 && process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(200);
      out += process_.readAllStandardOutput();
    }
    if (out.contains('\n')) display_ = ":" + out.trimmed();
  }
  ~XvfbServer() { stop(); }
  // SIGTERM, so that the server removes its lock file and socket.
  void stop() { process_.end(); }
  const QByteArray& display() const { return display_; }

  // The environment of an X client of this display.
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display_));
    return env;
  }

  // Runs an X client on this display to its end.
  bool run(const QString& program, const QStringList& args) const {
    TestProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  // Runs an X client on this display and returns what it printed, trimmed;
  // empty when it has not ended within `timeoutMs` (it is killed then).
  QString output(const QString& program, const QStringList& args, int timeoutMs = 20000) const {
    TestProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) return {};  // ended with `p`
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }

 private:
  TestProcess process_{SIGTERM};
  QByteArray display_;
};
