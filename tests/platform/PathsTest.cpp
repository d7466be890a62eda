#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(Paths, StatsFileLivesInAPrivateFolderUnderXdgDataHome) {
  QTemporaryDir dir;
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
  ::umask(0);
  const QString path = platform::statsPath();
  ::umask(022);
  EXPECT_EQ(path, dir.path() + "/data/Velquist/stats.json");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.path() + "/data/Velquist").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(dir.path() + "/data").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a parent it made is open to others";
  EXPECT_FALSE(QFile::exists(path));  // the file itself is made by the first save
  if (old.isEmpty()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", old);
}

TEST(Paths, PrivateFoldersAreMadeClosedAndExistingOnesKeepTheirMode) {
  QTemporaryDir dir;
  const QString open = dir.path() + "/open";
  ASSERT_TRUE(QDir().mkdir(open));
  ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0775), 0);
  const struct {
    mode_t umask;
    const char* folder;
  } cases[] = {{0, "/open/a/b"}, {0277, "/open/c/d"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const mode_t old = ::umask(c.umask);
    const bool made = platform::makePrivateFolder(dir.path() + c.folder);
    ::umask(old);
    ASSERT_TRUE(made);
    for (const QString& p : {dir.path() + c.folder, dir.path() + QString(c.folder).section('/', 0, -2)}) {
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u) << p.toStdString();
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0775u) << "an existing folder's mode was changed";
  QFile file(open + "/file");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_FALSE(platform::makePrivateFolder(open + "/file/x")) << "a file stands in the way";
}
