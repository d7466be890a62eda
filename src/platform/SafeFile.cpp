#include "platform/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

bool writeAll(int fd, const std::vector<QByteArrayView>& parts) {
  constexpr size_t kBatch = 512;  // below IOV_MAX
  std::vector<iovec> iov;
  iov.reserve(std::min(parts.size(), kBatch));
  size_t next = 0;
  while (next < parts.size()) {
    iov.clear();
    for (; next < parts.size() && iov.size() < kBatch; ++next) {
      if (parts[next].isEmpty()) continue;
      iov.push_back({const_cast<char*>(parts[next].data()), static_cast<size_t>(parts[next].size())});
    }
    size_t first = 0;
    while (first < iov.size()) {
      const ssize_t n = ::writev(fd, iov.data() + first, static_cast<int>(iov.size() - first));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      size_t left = static_cast<size_t>(n);
      while (first < iov.size() && left >= iov[first].iov_len) left -= iov[first++].iov_len;
      if (left > 0) {
        iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
        iov[first].iov_len -= left;
      }
    }
  }
  return true;
}

}  // namespace

// mkstemp replaces the six X's of the temporary name.
constexpr char kTemporarySuffix[] = ".tmp-XXXXXX";

bool replaceFile(const QString& path, const std::vector<QByteArrayView>& parts) {
  QByteArray temp = QFile::encodeName(path) + kTemporarySuffix;
  const int fd = ::mkstemp(temp.data());  // created 0600
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, parts) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) ::unlink(temp.constData());
  return ok;
}

void removeStaleTemporaries(const QString& path) {
  const QFileInfo info(path);
  const QString pattern = info.fileName() + ".tmp-??????";
  QDir dir = info.dir();
  for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
    dir.remove(name);
}

QString setAside(const QString& path) {
  const QString base =
      path + ".unreadable-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (int n = 1; n < 1000; ++n) {
    const QString target = n == 1 ? base : base + "-" + QString::number(n);
    // link + unlink never replaces an existing target.
    const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(target);
    if (::link(from.constData(), to.constData()) == 0) {
      ::unlink(from.constData());
      return target;
    }
    if (errno != EEXIST) {
      // Filesystems without hard links: rename after checking the name is free.
      struct stat st;
      if (::lstat(to.constData(), &st) == 0) continue;
      if (::rename(from.constData(), to.constData()) == 0) return target;
      return {};
    }
  }
  return {};
}

}  // namespace platform
