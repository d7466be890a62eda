#include "platform/XdgLoginItem.h"

#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace platform {

namespace {

constexpr char kEntryName[] = "velquist.desktop";

// Characters that force an Exec argument into double quotes.
bool isReserved(QChar c) {
  return QStringLiteral(" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

QString quoteArgument(const QString& arg) {
  QString out;
  bool quote = arg.isEmpty();
  for (QChar c : arg) {
    if (isReserved(c)) quote = true;
    if (c == u'%') {
      out += QStringLiteral("%%");
      continue;
    }
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
    out += c;
  }
  // Inside quotes the escapes above apply; unquoted, no escapable character
  // can occur because each of them is reserved.
  return quote ? u'"' + out + u'"' : out;
}

// The string-value escapes of the key file format.
QString escapeValue(const QString& v) {
  QString out;
  for (QChar c : v) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\t') out += QStringLiteral("\\t");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else out += c;
  }
  return out;
}

QString unescapeValue(const QString& v) {
  QString out;
  for (qsizetype i = 0; i < v.size(); ++i) {
    if (v[i] != u'\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    const QChar n = v[++i];
    if (n == u's') out += u' ';
    else if (n == u'n') out += u'\n';
    else if (n == u't') out += u'\t';
    else if (n == u'r') out += u'\r';
    else if (n == u'\\') out += u'\\';
    else out += QString(u'\\') + n;
  }
  return out;
}

// The keys of the [Desktop Entry] group, values as written (still escaped).
QMap<QString, QString> readEntry(const QString& path) {
  QMap<QString, QString> keys;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
  QTextStream in(&f);
  bool inGroup = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      inGroup = line == QStringLiteral("[Desktop Entry]");
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (!inGroup || eq < 0) continue;
    const QString key = line.left(eq).trimmed();
    if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed());
  }
  return keys;
}

QString canonical(const QString& program) {
  QString path = program;
  if (!QFileInfo(path).isAbsolute()) path = QStandardPaths::findExecutable(program);
  return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

}  // namespace

QString desktopExec(const QStringList& arguments) {
  QStringList quoted;
  for (const QString& a : arguments) quoted << quoteArgument(a);
  return escapeValue(quoted.join(u' '));
}

QStringList parseDesktopExec(const QString& exec) {
  const QString s = unescapeValue(exec);
  QStringList args;
  QString cur;
  bool inArg = false, inQuotes = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (inQuotes) {
      if (c == u'\\' && i + 1 < s.size()) {
        cur += s[++i];
      } else if (c == u'"') {
        inQuotes = false;
      } else {
        cur += c;
      }
    } else if (c == u' ' || c == u'\t' || c == u'\n') {
      if (inArg) {
        args << cur;
        cur.clear();
        inArg = false;
      }
    } else {
      inArg = true;
      if (c == u'"') inQuotes = true;
      else cur += c;
    }
  }
  if (inArg) args << cur;
  for (QString& a : args) a.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return args;
}

XdgLoginItem::XdgLoginItem(QString autostartDir, QString executable)
    : dir_(std::move(autostartDir)), executable_(std::move(executable)) {}

QString XdgLoginItem::defaultAutostartDir() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || !QDir::isAbsolutePath(config))
    config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/autostart");
}

QString XdgLoginItem::entryPath() const { return dir_ + u'/' + QLatin1String(kEntryName); }

void XdgLoginItem::enable() {
  if (!makePrivateFolder(dir_)) return;
  const QString text =
      QStringLiteral("[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Velquist\n"
                     "Comment=Typing statistics in the tray\n"
                     "Exec=%1\n"
                     "Icon=velquist\n"
                     "Terminal=false\n"
                     "X-GNOME-Autostart-enabled=true\n")
          .arg(desktopExec({executable_, QLatin1String(kLoginMarker)}));
  // Written 0600: another user who could change Exec would run code as this
  // user at the next login.
  const QByteArray bytes = text.toUtf8();
  replaceFile(entryPath(), {QByteArrayView(bytes)});
}

void XdgLoginItem::disable() { QFile::remove(entryPath()); }

bool XdgLoginItem::enabled() const {
  if (!QFileInfo::exists(entryPath())) return false;
  const QMap<QString, QString> keys = readEntry(entryPath());
  if (keys.value(QStringLiteral("Hidden")) == QStringLiteral("true")) return false;
  if (keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
    return false;
  const QStringList args = parseDesktopExec(keys.value(QStringLiteral("Exec")));
  if (args.isEmpty()) return false;
  const QString mine = canonical(executable_);
  return !mine.isEmpty() && canonical(args.first()) == mine;
}

bool launchedAtLogin(const QStringList& arguments) {
  return arguments.mid(1).contains(QLatin1String(kLoginMarker));
}

LoginItem& systemLoginItem() {
  static XdgLoginItem item(XdgLoginItem::defaultAutostartDir(),
                           QCoreApplication::applicationFilePath());
  return item;
}

}  // namespace platform
