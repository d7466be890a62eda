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

#include <utility>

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


// mkstemp replaces the six X's of the temporary name.
constexpr char kTemporarySuffix[] = ".tmp-XXXXXX";

// Makes a rename or unlink in the folder of `path` durable.
bool syncFolder(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

}  // namespace

SafeWriter::SafeWriter(const QString& path)
    : path_(QFile::encodeName(path)), temp_(path_ + kTemporarySuffix) {
  fd_ = ::mkstemp(temp_.data());  // created 0600
  if (fd_ < 0 || ::fchmod(fd_, 0600) != 0) fail();
}

SafeWriter::~SafeWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.constData());
  }
}

bool SafeWriter::fail() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  return false;
}

bool SafeWriter::write(QByteArrayView bytes) {
  if (error_ != 0) return false;
  return writeAll(fd_, {bytes}) || fail();
}

bool SafeWriter::commit() {
  if (error_ != 0) return false;
  if (::fsync(fd_) != 0) return fail();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temp_.constData(), path_.constData()) != 0) {
    fail();
    ::unlink(temp_.constData());
    return false;
  }
  return syncFolder(path_) || fail();
}

bool replaceFile(const QString& path, const std::vector<QByteArrayView>& parts, int* error) {
  SafeWriter w(path);
  bool ok = true;
  for (QByteArrayView part : parts) ok = ok && w.write(part);
  ok = ok && w.commit();
  if (error) *error = w.error();
  return ok;
}

bool removeFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::unlink(name.constData()) != 0) return errno == ENOENT;
  syncFolder(name);
  return true;
}

bool moveFile(const QString& from, const QString& to) {
  const QByteArray target = QFile::encodeName(to);
  if (::rename(QFile::encodeName(from).constData(), target.constData()) != 0) return false;
  syncFolder(target);
  return true;
}

void removeStaleTemporaries(const QString& path) {
  const QFileInfo info(path);
  const QString pattern = info.fileName() + ".tmp-??????";
  QDir dir = info.dir();
  for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
    dir.remove(name);
}

OpenedToRead openToRead(const QString& path) {
  OpenedToRead out;
  const QByteArray name = QFile::encodeName(path);
  // Looked at first, so that a device is not even opened; checked again on
  // what was opened, which may have been put there in between (the open
  // does not block on a FIFO either way).
  auto notAFile = [&out] {
    out.notAFile = true;
    out.error = EINVAL;
    return out;
  };
  if (::stat(name.constData(), &out.st) != 0) {
    out.error = errno;
    return out;
  }
  if (!S_ISREG(out.st.st_mode)) return notAFile();
  out.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (out.fd < 0) {
    out.error = errno;
    return out;
  }
  if (::fstat(out.fd, &out.st) != 0) {
    out.error = errno;
    ::close(std::exchange(out.fd, -1));
    return out;
  }
  if (!S_ISREG(out.st.st_mode)) {
    ::close(std::exchange(out.fd, -1));
    return notAFile();
  }
  return out;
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
      syncFolder(to);
      return target;
    }
    if (errno != EEXIST) {
      // Filesystems without hard links: rename after checking the name is free.
      struct stat st;
      if (::lstat(to.constData(), &st) == 0) continue;
      if (::rename(from.constData(), to.constData()) != 0) return {};
      syncFolder(to);
      return target;
    }
  }
  return {};
}

}  // namespace platform
