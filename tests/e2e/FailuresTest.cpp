// Failures told and files kept private, on the real binary: a settings file
// that cannot be read (damaged, or far too large to be one) is set aside
// whole and the user learns it by a desktop notification on the session's
// own bus; under umask 000 nothing the app creates is open to other users.
#include "Session.h"

#include "platform/Defaults.h"
#include "platform/XdgLoginItem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using e2e::Session;
using e2e::readAll;
using e2e::waitUntil;

namespace {

unsigned modeOf(const QString& path) {
  struct stat st{};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0xffff;
  return st.st_mode & 07777;
}

class Failures : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString missing = e2e::missingTools(false);
    if (!missing.isEmpty()) GTEST_SKIP() << "missing: " << missing.toStdString();
  }
};

TEST_F(Failures, AnUnreadableSettingsFileIsSetAsideAndTheUserIsTold) {
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "dbus-daemon is needed";
  struct Case {
    const char* name;
    QByteArray bytes;  // empty: a file of `size` bytes of zeros
    qint64 size;
  };
  const Case cases[] = {
      {"damaged", "{\"paused\": {\"bool\": tr", 0},
      {"over the cap", {}, platform::Defaults::kLargestFile + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    ASSERT_TRUE(s.ok()) << "Xvfb did not start";
    ASSERT_TRUE(s.startSessionBus()) << "the session bus or the notification service did not start";
    QDir().mkpath(QFileInfo(s.defaultsPath()).path());
    {
      QFile f(s.defaultsPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      if (c.bytes.isEmpty()) ASSERT_TRUE(f.resize(c.size));
      else f.write(c.bytes);
    }
    const QByteArray before = readAll(s.defaultsPath());

    ASSERT_TRUE(s.launch());
    ASSERT_TRUE(waitUntil([&] { return s.dashboard().has_value(); }, 15000))
        << "the app did not come up with default settings";
    ASSERT_TRUE(waitUntil([&] { return !s.notifications().isEmpty(); }, 10000)) << "nobody was told";
    QThread::msleep(1000);  // time for a second, unwanted notification

    const QStringList told = s.notifications();
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    const QStringList parts = told[0].split('\t');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], "Velquist");
    EXPECT_EQ(parts[1], "Velquist");
    const QStringList kept =
        QDir(QFileInfo(s.defaultsPath()).path()).entryList({"defaults.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = QFileInfo(s.defaultsPath()).path() + "/" + kept[0];
    EXPECT_EQ(parts[2],
              "Velquist could not read its settings file and kept it aside as " + keptPath +
                  ". It goes on with the default settings.");
    EXPECT_TRUE(readAll(keptPath) == before) << "the file was not kept whole";

    // The settings start afresh: the first launch's state is written anew.
    EXPECT_TRUE(platform::Defaults(s.defaultsPath()).boolValue("didInit"));
    ASSERT_TRUE(s.signalAndWait(SIGTERM));
  }
}

// A valid settings file just under the size from which it is not read, of
// many small keys (the costliest kind to read and to write again): it is
// read and kept, and keys typed once the tray icon shows are all counted.
TEST_F(Failures, ASettingsFileJustUnderTheCapCostsNoTypedKeys) {
  Session s;
  ASSERT_TRUE(s.ok()) << "Xvfb did not start";
  // Room left for what the app adds.
  QByteArray json = "{\"autoTestOn\":{\"bool\":false}";
  for (int i = 0; json.size() < platform::Defaults::kLargestFile - 4096; ++i)
    json += ",\"k" + QByteArray::number(i) + "\":{\"bool\":true}";
  json += "}";
  ASSERT_LE(json.size(), platform::Defaults::kLargestFile);
  e2e::writeFile(s.defaultsPath(), json);
  s.startTray();
  const std::optional<e2e::XWindow> entry = s.openTextEntry();
  ASSERT_TRUE(entry) << "the text-entry window did not show";
  ASSERT_TRUE(s.launch({platform::kLoginMarker}));
  ASSERT_TRUE(waitUntil([&] { return s.trayIcon().has_value(); }, 15000));
  QThread::msleep(300);
  s.typeInto(*entry, "abcdefghij abcdefghij abcdefghi ");  // 32 key-downs
  QThread::msleep(300);
  ASSERT_TRUE(s.signalAndWait(SIGTERM));

  EXPECT_EQ(s.onlyDay()["total"].toInteger(), 32);
  EXPECT_TRUE(QDir(QFileInfo(s.defaultsPath()).path()).entryList({"defaults.json.unreadable-*"}).isEmpty());
  EXPECT_EQ(platform::Defaults(s.defaultsPath()).boolean("k0"), true);
}

TEST_F(Failures, UnderUmask000NothingCreatedIsOpenToOthers) {
  Session s;
  ASSERT_TRUE(s.ok()) << "Xvfb did not start";
  // The default folders under a HOME where ~/.config and ~/.local/share do
  // not exist yet; ~/.local does, open to all, and must stay as it was.
  s.setEnv("XDG_CONFIG_HOME", {});
  s.setEnv("XDG_DATA_HOME", {});
  const QString home = s.home();
  ASSERT_TRUE(QDir().mkpath(home + "/.local"));
  ASSERT_EQ(::chmod(QFile::encodeName(home + "/.local").constData(), 0777), 0);
  s.setAppUmask(0);

  ASSERT_TRUE(s.launch());
  ASSERT_TRUE(waitUntil([&] { return s.dashboard().has_value(); }, 15000)) << "the app did not come up";
  QThread::msleep(700);  // the keyboard tap starts right after launch
  s.xdotool({"type", "--delay", "40", "private words "});
  QThread::msleep(300);
  ASSERT_TRUE(s.signalAndWait(SIGTERM));

  struct Expected {
    const char* path;  // under HOME
    unsigned mode;
  };
  const Expected expected[] = {
      {".config", 0700},
      {".config/Velquist", 0700},
      {".config/Velquist/defaults.json", 0600},
      {".config/autostart", 0700},
      {".config/autostart/velquist.desktop", 0600},
      {".local", 0777},
      {".local/share", 0700},
      {".local/share/Velquist", 0700},
      {".local/share/Velquist/stats.json", 0600},
  };
  for (const Expected& e : expected)
    EXPECT_EQ(modeOf(home + "/" + e.path), e.mode) << e.path;

  // Anything else the app made (in HOME or its runtime folder) is closed to
  // group and others as well.
  for (const QString& top : {home, s.env().value("XDG_RUNTIME_DIR")}) {
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path == home + "/.local") continue;
      EXPECT_EQ(modeOf(path) & 022, 0u) << path.toStdString() << " is writable by others";
    }
  }
}

}  // namespace
