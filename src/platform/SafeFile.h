// SafeFile: the two file operations that protect the user's data.
//
// replaceFile writes a temporary file next to `path` (mode 0600), flushes it
// to disk and renames it over `path`, so readers and a crash see either the
// old content or the new one, never half of it. On failure the old file is
// untouched and the temporary file removed.
//
// setAside renames a file that could not be decoded out of the way
// ("<path>.unreadable-yyyyMMdd-HHmmss", local time; "-2", "-3"… appended when
// that name is taken), so replacing it never loses what the user had.
//
// removeStaleTemporaries deletes the temporary files that a replaceFile cut
// short by a crash or a kill left next to `path`. Only the one process that
// owns `path` may call it, before its first write.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace platform {

// Writes the concatenation of `parts`. False on any failure.
bool replaceFile(const QString& path, const std::vector<QByteArrayView>& parts);
// The new name, or empty when the file could not be renamed.
QString setAside(const QString& path);
void removeStaleTemporaries(const QString& path);

}  // namespace platform
