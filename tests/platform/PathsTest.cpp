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
  EXPECT_FALSE(QFile::exists(path));  // the file itself is made by the first save
  if (old.isEmpty()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", old);
}
