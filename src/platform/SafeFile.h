// SafeFile: the file operations that protect the user's data.
//
// SafeWriter writes a temporary file next to its target (mode 0600), flushes
// it to disk, renames it over the target and fsyncs the folder, so readers,
// a crash and a power cut see either the old content or the new one, never
// half of it, and a finished replacement is never undone. Until commit()
// succeeds the target is untouched; a writer dropped or failed removes its
// temporary file. error() is the errno of the first failure (ENOSPC, EROFS…).
//
// replaceFile is the same for bytes at hand.
//
// setAside renames a file that could not be decoded out of the way
// ("<path>.unreadable-yyyyMMdd-HHmmss", local time; "-2", "-3"… appended when
// that name is taken), so replacing it never loses what the user had.
// removeFile unlinks a file, moveFile renames one over another in the same
// folder; all three fsync the folder afterwards.
//
// removeStaleTemporaries deletes the temporary files that a write cut short
// by a crash or a kill left next to `path`. Only the one process that owns
// `path` may call it, before its first write.
//
// openToRead opens one of our files for reading without ever blocking or
// reading what is not a file: a symbolic link is followed, but a FIFO,
// socket, device or directory found there is never read (a FIFO would block
// the open, a device never ends) and is reported as not a file, which the
// caller sets aside like a file it cannot decode.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>

#include <vector>

namespace platform {

class SafeWriter {
 public:
  explicit SafeWriter(const QString& path);
  ~SafeWriter();
  SafeWriter(const SafeWriter&) = delete;
  SafeWriter& operator=(const SafeWriter&) = delete;

  bool write(QByteArrayView bytes);  // false once anything failed
  bool commit();                     // fsync, rename over the target, fsync the folder
  int error() const { return error_; }

 private:
  bool fail();
  QByteArray path_, temp_;
  int fd_ = -1;
  int error_ = 0;
};

// Writes the concatenation of `parts`. False on any failure, with its errno
// in *error when given.
bool replaceFile(const QString& path, const std::vector<QByteArrayView>& parts, int* error = nullptr);
// The new name, or empty when the file could not be renamed.
QString setAside(const QString& path);
// True when the file is gone (also when it was not there).
bool removeFile(const QString& path);
// False, with errno, when `from` could not be renamed over `to`.
bool moveFile(const QString& from, const QString& to);
void removeStaleTemporaries(const QString& path);

struct OpenedToRead {
  int fd = -1;            // open (O_CLOEXEC) when error is 0; the caller closes it
  int error = 0;          // errno of a failed open: ENOENT when nothing is there
  bool notAFile = false;  // something other than a regular file is there (error set)
  struct stat st {};      // of the open file
};
OpenedToRead openToRead(const QString& path);

}  // namespace platform
