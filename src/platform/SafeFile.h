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
// removeFile unlinks a file; both fsync the folder afterwards.
//
// removeStaleTemporaries deletes the temporary files that a write cut short
// by a crash or a kill left next to `path`. Only the one process that owns
// `path` may call it, before its first write.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
void removeStaleTemporaries(const QString& path);

}  // namespace platform
