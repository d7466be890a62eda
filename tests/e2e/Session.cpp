/*
 * Runs one throwaway desktop for end-to-end tests and gives the queries and inputs that tests use
 * on it. env() is the one source of environment for every child process; it is built from the
 * temporary folder, the bus address once startSessionBus has set it, and the changes recorded with
 * setEnv. So the tray, the bus and the text entry must start before launch() for the app to see
 * them. Window queries open a fresh X connection and walk the whole tree on each call, and every
 * other finder filters that walk. The destructor ends the app first and the bus last.
 */
#include "Session.h"

#include "support/XConnection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

namespace {

// The binary sits at the top of the build tree, the test program in
// tests/e2e/ below it.
QString binaryPath() {
  // The test program runs from tests/e2e, two levels below the binary.
  return QDir(QCoreApplication::applicationDirPath() + "/../..").absoluteFilePath("velquist");
}

}  // namespace

// One more check after the deadline counts a condition that came true during the last sleep; with
// ms 0 the condition is checked once.
bool waitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    QThread::msleep(50);
  }
  return done();
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  // A missing file, an unreadable file and an empty file all give the same empty result.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  // section('/', 0, -2) keeps the folder part: "/a/b/c.json" gives "/a/b".
  QDir().mkpath(path.section('/', 0, -2));
  QFile f(path);
  // A short write counts as a failure too.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    ADD_FAILURE() << "could not write " << path.toStdString();
}

QString missingTools(bool tray) {
  QStringList missing;
  for (const char* tool : {"Xvfb", "xdotool", "trayer"}) {
    // Without a tray, trayer is not required.
    if (!tray && QByteArray(tool) == "trayer") continue;
    if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
  }
  if (!QFile::exists(binaryPath())) missing << "velquist (build it first)";
  return missing.join(", ");
}

// tmp_ is declared first, so it exists before Xvfb starts. display_ stays empty when Xvfb did not
// come up, which ok() reports.
Session::Session() : xvfb_(QSize(1280, 900)) {
  for (const char* dir : {"home", "config", "data", "run"}) QDir().mkpath(tmp_.path() + "/" + dir);
  // The runtime folder is owner-only (0700); Qt's standard paths refuse a runtime folder that
  // others can open.
  QFile::setPermissions(tmp_.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  display_ = xvfb_.display();
}

Session::~Session() {
  app_.end();
  for (auto& c : clients_) c->end();
  trayer_.end();
  notifications_.end();
  bus_.end();
}

QProcessEnvironment Session::env() const {
  // Starts empty rather than from this process's environment, so only the variables set here reach
  // the children.
  QProcessEnvironment e;
  e.insert("PATH", qEnvironmentVariable("PATH"));
  e.insert("HOME", home());
  e.insert("XDG_CONFIG_HOME", configDir());
  e.insert("XDG_DATA_HOME", tmp_.path() + "/data");
  e.insert("XDG_RUNTIME_DIR", tmp_.path() + "/run");
  e.insert("DISPLAY", QString::fromLatin1(display_));
  e.insert("LANG", "C.UTF-8");
  // Without a bus of the session's own, an address where none listens: else
  // D-Bus clients autolaunch a bus daemon tied to the display, which outlives
  // the session and its X server.
  e.insert("DBUS_SESSION_BUS_ADDRESS",
           busAddress_.isEmpty() ? "unix:path=" + tmp_.path() + "/no-session-bus" : busAddress_);
  if (qEnvironmentVariableIsSet("TZ")) e.insert("TZ", qEnvironmentVariable("TZ"));
  // Applied last, so these changes override the values above; an empty value removes the variable,
  // as setEnv("XDG_RUNTIME_DIR", "") does.
  for (const auto& [name, value] : envChanges_) {
    if (value.isEmpty()) e.remove(name);
    else e.insert(name, value);
  }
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
        // trayer's window has the instance name "panel".
        for (const XWindow& w : windows())
          if (w.instance == "panel" && w.viewable) return true;
        return false;
      },
      10000);
}

bool Session::startSessionBus() {
  // The bus listens on a socket in the temporary folder and its policy allows any name to be owned
  // or eavesdropped.
  const QString config = tmp_.path() + "/session-bus.conf";
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(QStringLiteral(
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:path=%1/session-bus</listen>\n"
              "  <auth>EXTERNAL</auth>\n"
              "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n"
              "    <allow own=\"*\"/>\n"
              "  </policy>\n"
              "</busconfig>\n")
              .arg(tmp_.path())
              .toUtf8());
  f.close();
  // --nofork keeps the daemon a child that bus_ ends, and --print-address=1 writes its address to
  // standard output.
  bus_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
  if (!bus_.waitForStarted()) return false;
  QByteArray address;
  waitUntil(
      [&] {
        bus_.waitForReadyRead(50);
        address += bus_.readAllStandardOutput();
        // Also stops when the daemon has exited, so a failed start does not wait the full ten
        // seconds.
        return address.contains('\n') || bus_.state() == QProcess::NotRunning;
      },
      10000);
  if (!address.contains('\n')) return false;
  // trimmed drops the newline. From here on env() carries this address.
  busAddress_ = QString::fromUtf8(address.trimmed());

  // Started after busAddress_ is set, so the service joins this bus; it prints "ready\n" once it
  // serves, and logs to the given file.
  notifications_.setProcessEnvironment(env());
  notifications_.start(QCoreApplication::applicationDirPath() + "/velquist_notifications",
                       {tmp_.path() + "/notifications.log"});
  QByteArray out;
  waitUntil(
      [&] {
        notifications_.waitForReadyRead(50);
        out += notifications_.readAllStandardOutput();
        return out.contains("ready\n") || notifications_.state() == QProcess::NotRunning;
      },
      10000);
  return out.contains("ready\n");
}

QStringList Session::notifications() const {
  QFile f(tmp_.path() + "/notifications.log");
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Empty lines are skipped; a missing log gives no notifications.
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void Session::runAppAs(unsigned uid, unsigned gid) {
  appUser_ = {uid, gid};
  // The iterator is built before the root's owner changes; lchown changes the links themselves
  // rather than their targets.
  QDirIterator it(tmp_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  ::lchown(QFile::encodeName(tmp_.path()).constData(), uid, gid);
  while (it.hasNext()) ::lchown(QFile::encodeName(it.next()).constData(), uid, gid);
}

bool Session::launch(const QStringList& args) {
  QProcessEnvironment e = env();
  // appEnv_ is inserted after env(), so its variables reach only the app and override those of
  // setEnv.
  e.insert(appEnv_);
  app_.setProcessEnvironment(e);
  const std::optional<std::pair<unsigned, unsigned>> user = appUser_;
  const std::optional<unsigned> mask = appUmask_;
  // Runs in the child between fork and exec, with copies of the settings taken now. Groups and gid
  // go before uid because a process that has given up root can no longer change them; exit code
  // 126 stops the child whenever a step fails.
  app_.setChildSetup([user, mask] {
    if (mask) ::umask(*mask);
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(user->second) != 0 ||
                 ::setuid(user->first) != 0))
      ::_exit(126);
  });
  app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app_.start(binaryPath(), args);
  return app_.waitForStarted();
}

bool Session::signalAndWait(int signal, int ms) {
  // An app that has already ended counts as done, and no signal is sent.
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
  TestProcess p;
  p.setProcessEnvironment(env());
  p.start(program, args);
  // On a timeout the client still runs; TestProcess ends it when p goes out of scope.
  if (!p.waitForFinished(ms)) return {};  // ended with `p`
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QProcess& Session::spawn(const QString& program, const QStringList& args) {
  // Kept behind unique_ptr so the returned reference stays valid when the vector grows.
  clients_.push_back(std::make_unique<TestProcess>());
  QProcess& p = *clients_.back();
  p.setProcessEnvironment(env());
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  p.waitForStarted();
  return p;
}

std::optional<XWindow> Session::openTextEntry() {
  spawn(QCoreApplication::applicationDirPath() + "/velquist_textentry", {home() + "/typed.txt"});
  std::optional<XWindow> entry;
  waitUntil(
      [&] {
        for (const XWindow& w : windows())
          if (w.title == "Text Entry" && w.viewable) entry = w;
        return entry.has_value();
      },
      10000);
  return entry;
}

std::vector<XWindow> Session::windows() const {
  std::vector<XWindow> out;
  // Windows come and go during the walk: a request about one that went
  // away fails, and its fields stay empty.
  const XConnection connection(display_);
  Display* d = connection.display();
  if (!d) return out;
  const Window rootWindow = DefaultRootWindow(d);
  // Held in a std::function so the lambda can call itself. inTray passes down: every window below
  // a trayer or panel window counts as in the tray.
  std::function<void(Window, bool)> walk = [&](Window w, bool inTray) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    // Fails for a window that went away meanwhile; its subtree is skipped.
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
      XWindow info;
      info.id = children[i];
      XClassHint hint{};
      // XGetClassHint allocates both strings, and both are freed.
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
        // The window attributes give a position relative to the parent, so the origin is
        // translated to root coordinates.
        XTranslateCoordinates(d, children[i], rootWindow, 0, 0, &x, &y, &child);
        info.geometry = QRect(x, y, a.width, a.height);
      }
      info.inTray = inTray;
      const bool isTray = info.instance == "trayer" || info.instance == "panel";
      out.push_back(info);
      walk(children[i], inTray || isTray);
    }
    // Freed only after the loop, which reads the array up to its end.
    if (children) XFree(children);
  };
  walk(rootWindow, false);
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
  const XConnection connection(display_);
  Display* d = connection.display();
  if (!d) return {};
  QByteArray digest;
  if (XImage* image = XGetImage(d, w.id, 0, 0, w.geometry.width(), w.geometry.height(), AllPlanes, ZPixmap)) {
    // The hash covers bytes_per_line × height, padding at each row's end included, so the same
    // pixels give the same digest only at the same width.
    digest = QCryptographicHash::hash(
        QByteArrayView(image->data, qsizetype(image->bytes_per_line) * image->height),
        QCryptographicHash::Sha1);
    XDestroyImage(image);
  }
  return digest;
}

void Session::typeInto(const XWindow& w, const QString& text, int delayMs) {
  xdotool({"windowfocus", "--sync", QString::number(w.id)});
  // Long texts get up to two minutes.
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
  // Nothing both for a parse error and for a document whose top level is not an object.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

QJsonObject Session::onlyDay() const {
  const std::optional<QJsonObject> s = stats();
  if (!s) return {};
  const QJsonObject days = (*s)["days"].toObject();
  // Zero days or several give an empty object, as a missing file does.
  if (days.size() != 1) return {};
  return days.begin()->toObject();
}

}  // namespace e2e
