// XvfbServer: a private X server for end-to-end tests, on a display chosen by
// the server itself (-displayfd) so that parallel tests never share one;
// killed with the object.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class XvfbServer {
 public:
  XvfbServer() {
    process_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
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
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }
  const QByteArray& display() const { return display_; }

  // The environment of an X client of this display.
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display_));
    return env;
  }

  // Runs an X client on this display to its end.
  bool run(const QString& program, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  // Runs an X client on this display and returns what it printed, trimmed;
  // empty when it has not ended within `timeoutMs` (it is killed then).
  QString output(const QString& program, const QStringList& args, int timeoutMs = 20000) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
      p.kill();
      p.waitForFinished();
      return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }

 private:
  QProcess process_;
  QByteArray display_;
};
