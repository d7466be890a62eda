// Session: one user's desktop for end-to-end tests — a private Xvfb
// (XvfbServer: a free display of its own, never reset), optionally a
// `trayer` tray and a session bus with a stand-in notification service, a
// temporary HOME with its own XDG folders, and the real velquist binary
// started in it. Everything the session starts is ended by its destructor,
// or when the test program ends however it ends (TestProcess).
//
// The app is observed from outside only: the files it writes (stats.json,
// defaults.json, the autostart entry), the X server's view of its windows
// and the notifications it sends. Input goes through xdotool (XTest), as a
// user's keyboard would.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/TestProcess.h"
#include "support/XvfbServer.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace e2e {

// Polls `done` every 50 ms until it holds or `ms` have passed.
bool waitUntil(const std::function<bool()>& done, int ms);

// A file's bytes; empty when it cannot be read.
QByteArray readAll(const QString& path);
// Writes `bytes` as the whole file, making its folder; a failure fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

// The programs a session needs; empty when all are there, else what is missing.
QString missingTools(bool tray);

struct XWindow {
  unsigned long id = 0;
  QString title;       // WM_NAME
  QString instance;    // WM_CLASS instance ("velquist" for the app)
  QRect geometry;      // in root coordinates
  bool viewable = false;
  bool inTray = false;  // embedded in trayer
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return !display_.isEmpty(); }
  const QByteArray& display() const { return display_; }

  // The user's folders (created on construction).
  QString home() const { return tmp_.path() + "/home"; }
  QString dataDir() const { return tmp_.path() + "/data/Velquist"; }
  QString configDir() const { return tmp_.path() + "/config"; }
  QString statsPath() const { return dataDir() + "/stats.json"; }
  QString defaultsPath() const { return configDir() + "/Velquist/defaults.json"; }
  QString autostartPath() const { return configDir() + "/autostart/velquist.desktop"; }
  QProcessEnvironment env() const;

  void startTray();
  // A private session bus (dbus-daemon with a configuration of its own) with
  // the stand-in notification service on it; later launches use this bus.
  // False when either did not come up.
  bool startSessionBus();
  // The notifications the stand-in service received, "<app>\t<summary>\t<body>"
  // each, oldest first.
  QStringList notifications() const;
  // Starts velquist with `args`; false when it did not start.
  bool launch(const QStringList& args = {});
  // Later launches and clients see `value` under `name` (empty: unset).
  void setEnv(const QString& name, const QString& value) { envChanges_[name] = value; }
  // Later launches run the app under this umask.
  void setAppUmask(unsigned mask) { appUmask_ = mask; }
  // Later launches run the app as this user and group (the session's folders
  // are handed to them); needs root.
  void runAppAs(unsigned uid, unsigned gid);
  // Later launches get this variable too (LD_PRELOAD of a fault shim…).
  void setAppEnv(const QString& name, const QString& value) { appEnv_.insert(name, value); }
  QProcess& app() { return app_; }
  bool running() const { return app_.state() == QProcess::Running; }
  // Sends `signal` and waits for the exit; false when it did not end in time.
  bool signalAndWait(int signal, int ms = 10000);
  // Kills the app at once (SIGKILL) and reaps it.
  void kill();

  // Runs a client on the display to its end; its standard output.
  QString run(const QString& program, const QStringList& args, int ms = 30000) const;
  QString xdotool(const QStringList& args, int ms = 30000) const { return run("xdotool", args, ms); }
  // Starts a long-running client on the display, ended with the session.
  QProcess& spawn(const QString& program, const QStringList& args);
  // Starts the other application, a plain text-entry window titled "Text
  // Entry" (what it holds is saved to home()/typed.txt), and waits for it
  // to show; nothing when it does not.
  std::optional<XWindow> openTextEntry();

  // Every window below the root, depth first.
  std::vector<XWindow> windows() const;
  // The app's viewable top-level window titled `title`, at least `atLeast`
  // in size.
  std::optional<XWindow> appWindow(const QString& title, QSize atLeast = QSize(100, 100)) const;
  // The dashboard, when shown.
  // The dashboard, when shown (its title follows the page shown).
  std::optional<XWindow> dashboard() const;
  std::optional<XWindow> trayIcon() const;
  // The app's viewable windows outside the tray, any title.
  std::vector<XWindow> appWindowsShown() const;

  // A digest of what `w` shows now (its pixels); empty when unreadable.
  QByteArray pixelDigest(const XWindow& w) const;

  // Focuses `w` and types `text` into it. xdotool's delay is spent half
  // after each press and half after each release: `delayMs` 30 types a key
  // every 15 ms.
  void typeInto(const XWindow& w, const QString& text, int delayMs = 30);
  // Left click at a point of the root window.
  void click(int x, int y);

  // The statistics document as written, or nothing when absent/unparsable.
  std::optional<QJsonObject> stats() const;
  // Today's record (the only one when `days` has one), or an empty object.
  QJsonObject onlyDay() const;

 private:
  QTemporaryDir tmp_;
  QByteArray display_;
  XvfbServer xvfb_;
  TestProcess trayer_, app_, bus_, notifications_;
  QString busAddress_;
  std::vector<std::unique_ptr<TestProcess>> clients_;
  std::optional<std::pair<unsigned, unsigned>> appUser_;
  QProcessEnvironment appEnv_;
  std::optional<unsigned> appUmask_;
  std::map<QString, QString> envChanges_;
};

}  // namespace e2e
