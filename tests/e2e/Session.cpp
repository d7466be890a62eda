#include "Session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <unistd.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

namespace {

// The binary sits at the top of the build tree, the test program in
// tests/e2e/ below it.
QString binaryPath() {
  return QDir(QCoreApplication::applicationDirPath() + "/../..").absoluteFilePath("velquist");
}

void stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

}  // namespace

bool waitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    QThread::msleep(50);
  }
  return done();
}

QString missingTools(bool tray) {
  QStringList missing;
  for (const char* tool : {"Xvfb", "xdotool", "trayer"}) {
    if (!tray && QByteArray(tool) == "trayer") continue;
    if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
  }
  if (!QFile::exists(binaryPath())) missing << "velquist (build it first)";
  return missing.join(", ");
}

Session::Session() {
  for (const char* dir : {"home", "config", "data", "run"}) QDir().mkpath(tmp_.path() + "/" + dir);
  QFile::setPermissions(tmp_.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
  if (!xvfb_.waitForStarted()) return;
  QByteArray out;
  waitUntil(
      [&] {
        xvfb_.waitForReadyRead(50);
        out += xvfb_.readAllStandardOutput();
        return out.contains('\n') || xvfb_.state() == QProcess::NotRunning;
      },
      10000);
  if (!out.contains('\n')) return;
  display_ = ":" + out.trimmed();
  // On a loaded machine the server may name its display a moment before it
  // takes connections; the app must never be the first to find out.
  waitUntil(
      [&] {
        Display* d = XOpenDisplay(display_.constData());
        if (d) XCloseDisplay(d);
        return d != nullptr;
      },
      10000);
}

Session::~Session() {
  stop(app_);
  for (auto& c : clients_) stop(*c);
  stop(trayer_);
  stop(xvfb_);  // SIGTERM: the server removes its lock and socket
}

QProcessEnvironment Session::env() const {
  QProcessEnvironment e;
  e.insert("PATH", qEnvironmentVariable("PATH"));
  e.insert("HOME", home());
  e.insert("XDG_CONFIG_HOME", configDir());
  e.insert("XDG_DATA_HOME", tmp_.path() + "/data");
  e.insert("XDG_RUNTIME_DIR", tmp_.path() + "/run");
  e.insert("DISPLAY", QString::fromLatin1(display_));
  e.insert("LANG", "C.UTF-8");
  // No session bus: without this, D-Bus clients autolaunch a bus daemon tied
  // to the display, which outlives the session and its X server.
  e.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + tmp_.path() + "/no-session-bus");
  if (qEnvironmentVariableIsSet("TZ")) e.insert("TZ", qEnvironmentVariable("TZ"));
  return e;
}

void Session::startTray() {
  trayer_.setProcessEnvironment(env());
  trayer_.start("trayer", {"--edge", "top", "--align", "right", "--height", "24",
                           "--widthtype", "request"});
  trayer_.waitForStarted();
  // An app started before the tray is up would see no tray.
  waitUntil(
      [&] {
        for (const XWindow& w : windows())
          if (w.instance == "panel" && w.viewable) return true;
        return false;
      },
      10000);
}

void Session::runAppAs(unsigned uid, unsigned gid) {
  appUser_ = {uid, gid};
  QDirIterator it(tmp_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  ::lchown(QFile::encodeName(tmp_.path()).constData(), uid, gid);
  while (it.hasNext()) ::lchown(QFile::encodeName(it.next()).constData(), uid, gid);
}

bool Session::launch(const QStringList& args) {
  QProcessEnvironment e = env();
  e.insert(appEnv_);
  app_.setProcessEnvironment(e);
  if (appUser_) {
    const auto [uid, gid] = *appUser_;
    app_.setChildProcessModifier([uid, gid] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(126);
    });
  }
  app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A fresh Xvfb on a loaded machine now and then turns away the very first
  // client that connects; the app then ends at once with Qt's "could not
  // connect to display". Such a start is tried again, a few times.
  for (int attempt = 0; attempt < 4; ++attempt) {
    app_.start(binaryPath(), args);
    if (!app_.waitForStarted()) return false;
    if (app_.waitForFinished(1500) == false) return true;  // still running: it came up
    if (app_.exitStatus() == QProcess::NormalExit && app_.exitCode() == 0) return true;
    QThread::msleep(300);
  }
  return false;
}

bool Session::signalAndWait(int signal, int ms) {
  if (app_.state() == QProcess::NotRunning) return true;
  ::kill(static_cast<pid_t>(app_.processId()), signal);
  return app_.waitForFinished(ms);
}

void Session::kill() {
  if (app_.state() == QProcess::NotRunning) return;
  ::kill(static_cast<pid_t>(app_.processId()), SIGKILL);
  app_.waitForFinished(5000);
}

QString Session::run(const QString& program, const QStringList& args, int ms) const {
  QProcess p;
  p.setProcessEnvironment(env());
  p.start(program, args);
  if (!p.waitForFinished(ms)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QProcess& Session::spawn(const QString& program, const QStringList& args) {
  clients_.push_back(std::make_unique<QProcess>());
  QProcess& p = *clients_.back();
  p.setProcessEnvironment(env());
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  p.waitForStarted();
  return p;
}

std::vector<XWindow> Session::windows() const {
  std::vector<XWindow> out;
  Display* d = XOpenDisplay(display_.constData());
  if (!d) return out;
  const Window rootWindow = DefaultRootWindow(d);
  std::function<void(Window, bool)> walk = [&](Window w, bool inTray) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
      XWindow info;
      info.id = children[i];
      XClassHint hint{};
      if (XGetClassHint(d, children[i], &hint)) {
        info.instance = QString::fromLatin1(hint.res_name);
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      char* name = nullptr;
      if (XFetchName(d, children[i], &name) && name) {
        info.title = QString::fromUtf8(name);
        XFree(name);
      }
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, children[i], &a)) {
        info.viewable = a.map_state == IsViewable;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(d, children[i], rootWindow, 0, 0, &x, &y, &child);
        info.geometry = QRect(x, y, a.width, a.height);
      }
      info.inTray = inTray;
      const bool isTray = info.instance == "trayer" || info.instance == "panel";
      out.push_back(info);
      walk(children[i], inTray || isTray);
    }
    if (children) XFree(children);
  };
  walk(rootWindow, false);
  XCloseDisplay(d);
  return out;
}

std::optional<XWindow> Session::appWindow(const QString& title, QSize atLeast) const {
  for (const XWindow& w : windows())
    if (w.instance == "velquist" && !w.inTray && w.viewable && w.title == title &&
        w.geometry.width() >= atLeast.width() && w.geometry.height() >= atLeast.height())
      return w;
  return std::nullopt;
}

std::optional<XWindow> Session::dashboard() const {
  for (const XWindow& w : appWindowsShown())
    if (w.geometry.width() >= 900 && w.geometry.height() >= 640) return w;
  return std::nullopt;
}

std::optional<XWindow> Session::trayIcon() const {
  for (const XWindow& w : windows())
    if (w.instance == "velquist" && w.inTray && w.viewable) return w;
  return std::nullopt;
}

std::vector<XWindow> Session::appWindowsShown() const {
  std::vector<XWindow> out;
  for (const XWindow& w : windows())
    if (w.instance == "velquist" && !w.inTray && w.viewable && w.geometry.width() > 1) out.push_back(w);
  return out;
}

QByteArray Session::pixelDigest(const XWindow& w) const {
  Display* d = XOpenDisplay(display_.constData());
  if (!d) return {};
  QByteArray digest;
  if (XImage* image = XGetImage(d, w.id, 0, 0, w.geometry.width(), w.geometry.height(), AllPlanes, ZPixmap)) {
    digest = QCryptographicHash::hash(
        QByteArrayView(image->data, qsizetype(image->bytes_per_line) * image->height),
        QCryptographicHash::Sha1);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return digest;
}

void Session::typeInto(const XWindow& w, const QString& text, int delayMs) {
  xdotool({"windowfocus", "--sync", QString::number(w.id)});
  xdotool({"type", "--delay", QString::number(delayMs), text}, 120000);
}

void Session::click(int x, int y) {
  // No --sync: it waits for motion, and there is none when the pointer is
  // already there.
  xdotool({"mousemove", QString::number(x), QString::number(y), "sleep", "0.1", "click", "1"});
}

std::optional<QJsonObject> Session::stats() const {
  QFile f(statsPath());
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

QJsonObject Session::onlyDay() const {
  const std::optional<QJsonObject> s = stats();
  if (!s) return {};
  const QJsonObject days = (*s)["days"].toObject();
  if (days.size() != 1) return {};
  return days.begin()->toObject();
}

}  // namespace e2e
