/*
 * Exercises the XDG autostart login item against folders inside a QTemporaryDir, using the test
 * binary's own path as the program to start. enable() writes a desktop entry whose Exec line runs
 * that program with --login, enabled() reads the entry back and decides whether it counts, and
 * disable() removes it. The Exec quoting helpers desktopExec and parseDesktopExec are checked for
 * round trips and against hand-written lines. launchedAtLogin is checked for how it finds the
 * marker in an argument list, and defaultAutostartDir for how it follows XDG_CONFIG_HOME.
 */
#include "platform/XdgLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::XdgLoginItem;

QString self() { return QCoreApplication::applicationFilePath(); }

// Creates any missing parent folders first, so an entry can be planted in a fresh temporary
// folder. ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on
// after a failed open.
void writeEntry(const QString& path, const QString& body) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(body.toUtf8());
}

TEST(LoginItem, EnableWritesAnEntryThatStartsThisExecutableWithTheMarker) {
  QTemporaryDir tmp;
  XdgLoginItem item(tmp.path() + "/autostart", self());
  EXPECT_FALSE(item.enabled());

  item.enable();
  ASSERT_TRUE(QFile::exists(tmp.path() + "/autostart/velquist.desktop"));
  EXPECT_TRUE(item.enabled());

  QFile f(item.entryPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("\nType=Application\n"));
  // indexOf finds the newline before Exec=, and adding 6, the length of the newline plus Exec=,
  // lands on the first character of the command. mid then takes everything up to the next newline.
  const qsizetype at = text.indexOf("\nExec=") + 6;
  const QString exec = text.mid(at, text.indexOf('\n', at) - at);
  EXPECT_EQ(platform::parseDesktopExec(exec), QStringList({self(), "--login"}));

  item.disable();
  EXPECT_FALSE(QFile::exists(item.entryPath()));
  EXPECT_FALSE(item.enabled());
  item.disable();  // nothing to remove: no error, still off
  EXPECT_FALSE(item.enabled());
}

TEST(LoginItem, StatusIsOffForEntriesThatAreHiddenDisabledOrForeign) {
  // Only the first body should count as on. A Hidden key or an X-GNOME-Autostart-enabled=false key
  // turns an entry off. An Exec that names another program, or that sits outside the [Desktop
  // Entry] group, does not match. An entry with no Exec, or an empty file, is off as well.
  const struct {
    const char* name;
    QString body;
    bool enabled;
  } cases[] = {
      {"ours", "[Desktop Entry]\nType=Application\nExec=\"" + self() + "\" --login\n", true},
      {"hidden", "[Desktop Entry]\nExec=" + self() + " --login\nHidden=true\n", false},
      {"gnome-disabled",
       "[Desktop Entry]\nExec=" + self() + " --login\nX-GNOME-Autostart-enabled=false\n", false},
      {"other program", "[Desktop Entry]\nExec=/bin/sh --login\n", false},
      {"no exec", "[Desktop Entry]\nType=Application\n", false},
      {"exec in another group", "[Other]\nExec=" + self() + "\n[Desktop Entry]\nType=Application\n",
       false},
      {"empty file", "", false},
  };
  for (const auto& c : cases) {
    QTemporaryDir tmp;
    XdgLoginItem item(tmp.path(), self());
    writeEntry(item.entryPath(), c.body);
    EXPECT_EQ(item.enabled(), c.enabled) << c.name;
  }
}

// A hidden entry already at the path must not block enable: the entry written over it reads as
// enabled.
TEST(LoginItem, EnableReplacesAHiddenEntry) {
  QTemporaryDir tmp;
  XdgLoginItem item(tmp.path(), self());
  writeEntry(item.entryPath(), "[Desktop Entry]\nExec=" + self() + "\nHidden=true\n");
  item.enable();
  EXPECT_TRUE(item.enabled());
}

TEST(LoginItem, ExecutableReachedThroughASymlinkOrAPathWithSpecialCharacters) {
  QTemporaryDir tmp;
  // The folder name holds a double quote, a dollar sign, a percent sign, backticks and a
  // backslash, all of which need escaping in an Exec line. enable() must escape each one for the
  // entry to read back as this program.
  const QString dir = tmp.path() + "/my \"apps\" $HOME 100% `x` \\ dir";
  ASSERT_TRUE(QDir().mkpath(dir));
  const QString link = dir + "/velquist";
  ASSERT_TRUE(QFile::link(self(), link));

  // Both items share one folder, so the second reads the entry the first wrote. Its Exec text
  // names the link, not the real path, so the match cannot be a plain string comparison.
  XdgLoginItem viaLink(tmp.path() + "/autostart", link);
  viaLink.enable();
  EXPECT_TRUE(viaLink.enabled());
  // The same program under its real path is the same login item.
  EXPECT_TRUE(XdgLoginItem(tmp.path() + "/autostart", self()).enabled());
}

// desktopExec followed by parseDesktopExec must return the list unchanged. The cases include an
// empty argument, a tab, and %f, which an Exec line would otherwise read as a field code.
TEST(LoginItem, DesktopExecRoundTrip) {
  const QStringList cases[] = {
      {"/usr/bin/velquist", "--login"},
      {"/opt/my apps/velquist", "--login"},
      {"/a \"quoted\" b/v", "x"},
      {"/cost$HOME/`cmd`/back\\slash/v"},
      {"/100%/v", "%f"},
      {"/tab\there/v"},
      {"/plain/v", ""},
  };
  for (const QStringList& args : cases)
    EXPECT_EQ(platform::parseDesktopExec(platform::desktopExec(args)), args) << args.join('|').toStdString();
}

// Runs of spaces outside quotes separate arguments, and a line of only blanks gives an empty list.
TEST(LoginItem, ParsesExecLinesAsDesktopFilesWriteThem) {
  const struct {
    QString exec;
    QStringList args;
  } cases[] = {
      {"velquist --login", {"velquist", "--login"}},
      {"\"/opt/my apps/velquist\"  --login", {"/opt/my apps/velquist", "--login"}},
      {"\"/opt/my\\sapps/velquist\"", {"/opt/my apps/velquist"}},  // \s is a space
      {"/opt/my\\sapps/velquist", {"/opt/my", "apps/velquist"}},  // ... that splits
      {"\"/a \\\\\"b\\\\\" c\"", {"/a \"b\" c"}},  // string escape, then quoting escape
      {"  ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::parseDesktopExec(c.exec), c.args) << c.exec.toStdString();
}

// Only the arguments after the first entry are searched, and each must equal the marker exactly.
// So --login-later does not count, and Qt options placed before the marker do not hide it.
TEST(LoginItem, LaunchedAtLoginOnlyWithTheMarkerAsAnArgument) {
  const struct {
    QStringList args;
    bool login;
  } cases[] = {
      {{"velquist"}, false},
      {{"velquist", "--login"}, true},
      {{"velquist", "-platform", "xcb", "--login"}, true},
      {{"--login"}, false},  // the program name itself is not an argument
      {{"velquist", "--login-later"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::launchedAtLogin(c.args), c.login) << c.args.join(' ').toStdString();
}

// The old value is saved and put back at the end so later tests see their usual environment. A
// relative value is ignored as if it were unset, which falls back to the home folder's
// .config/autostart.
TEST(LoginItem, AutostartFolderFollowsXdgConfigHome) {
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/velquist-config");
  EXPECT_EQ(XdgLoginItem::defaultAutostartDir(), "/tmp/velquist-config/autostart");
  qputenv("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_EQ(XdgLoginItem::defaultAutostartDir(), QDir::homePath() + "/.config/autostart");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(XdgLoginItem::defaultAutostartDir(), QDir::homePath() + "/.config/autostart");
  // If the variable was unset at the start, qgetenv gave a null array and the variable stays unset
  // from the call above.
  if (!old.isNull()) qputenv("XDG_CONFIG_HOME", old);
}

}  // namespace
