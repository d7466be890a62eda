// StatsFile: the statistics file, stats.json: read at start (and again while
// it could not be read), written whole when the journal is folded into it.
//
// Current layout: {"days": {"yyyy-MM-dd": {"keys": {"56": 3, ...},
// "words": {"word": 2, ...}, "total": n, "wordCount": n, "sentences": n,
// "chars": n, "active": seconds, "peak": wpm, "hours": [24 integers]}, ...}}.
// Older layout: one record {"keys", "words", "total", "wordCount",
// "sentences", "chars", "activeSeconds", "peakWPM"}, read only when the
// current layout does not decode, and filed under the key of "now" when its
// total is above 0. Text is compact UTF-8; unknown members are ignored; a
// missing or mistyped required member, a "keys" name that is not a decimal
// integer, an integer outside signed 64 bits or malformed JSON fails the whole
// document. A stored "hours" shorter than 24 is padded with zeros; a longer
// one is kept.
//
// Data safety: a save streams the document to a temporary file in the same
// folder, fsyncs it, renames it over stats.json and fsyncs the folder (file
// 0600, folder 0700), so a crash never leaves a half-written file nor undoes
// a save. A file that decodes in neither layout, that we may not read at all
// (EACCES), or that is not a regular file (a FIFO, device or folder: never
// read, so that nothing blocks or reads without end) is renamed aside to
// "stats.json.unreadable-yyyyMMdd-HHmmss" by the load that found it (or,
// when it cannot be renamed then, by the next save, which writes nothing
// until it is), never overwritten. A file that exists but cannot be read
// right now (EIO, EMFILE, ENOMEM…, or growing while read) loads as
// `unavailable`: the caller must not replace it until it reads. A file is
// read once, up to the size it has when opened.
//
// The journal codec lives here too: {"days": {records that replace the
// stored ones}, "added": {records to add to the stored ones}}; "added" is
// written only while stats.json or the journal cannot be read (see
// StatsStorage).
// One thread at a time per object; write() and the codec are free functions
// of their arguments and may run on any thread.
#pragma once

#include "store/Day.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <string>

class StatsFile {
 public:
  // `threads` 0: a long history is decoded on as many threads as its size
  // and the processors call for; n > 0: on up to n (for tests). The records
  // read do not depend on it.
  explicit StatsFile(QString path, int threads = 0);

  enum class Loaded {
    missing,      // no file: empty statistics
    current,      // the current layout
    old,          // the older layout (days empty when its total was <= 0)
    unreadable,   // in neither layout, not ours to read or not a file:
                  // empty; set aside (see takeSetAside)
    unavailable,  // exists but could not be read now: empty; left in place
  };
  struct LoadResult {
    Loaded status = Loaded::missing;
    std::map<QString, Day> days;
    int error = 0;  // errno of a failed read
  };
  // Reads the file. A file in the form this program writes is decoded as it
  // is read, a chunk at a time, so that its bytes are never all in memory at
  // once; any other is read whole. `now` (seconds since 1970) files an
  // old-layout record under its local day key.
  LoadResult load(double now);
  // Reading ahead, at launch while the app is built: opens `path` now and
  // reads and decodes it on a thread of its own. The next load() of the same
  // path waits for it and takes what it found when the path still names the
  // file opened here (same device, inode, size, modification and change
  // times); else it reads the file itself, so a file replaced or changed
  // meanwhile is read as it is now. Changes nothing on disk.
  static void readAhead(const QString& path);

  enum class Saved {
    written,
    encodingFailed,  // a non-finite active/peak or a word that is not UTF-8:
                     // nothing written, the file is left as it was
    writeFailed,     // the folder or file could not be written (*error: errno)
  };
  // Sets an unreadable file aside first (when the last load found one and
  // could not), then writes the whole document.
  Saved save(const std::map<QString, Day>& days, int* error = nullptr);
  // Where the last load or save set the unreadable file aside; empty when
  // it did not. Cleared by the call.
  QString takeSetAside();
  // Writes the whole document to `path`, streamed; nothing set aside.
  static Saved write(const QString& path, const std::map<QString, Day>& days, int* error = nullptr);

  QString path() const { return path_; }

  // The codec alone, without files.
  static QByteArray encode(const std::map<QString, Day>& days);  // empty on failure
  // `threads` 0: a long document is decoded on as many threads as its size
  // and the processors call for (one per 7 MB, at most four, at most one per
  // processor the process may run on), a shorter one on this thread; n > 0:
  // on n threads (for tests). The result does not depend on it.
  static std::optional<std::map<QString, Day>> decodeSaved(const QByteArray& json, int threads = 0);
  // The older layout's record, as a Day with 24 zero hours.
  static std::optional<Day> decodeOld(const QByteArray& json);

  struct JournalRecords {
    std::map<QString, Day> days;   // replace the stored records of their days
    std::map<QString, Day> added;  // added to the stored records (Day::add)
  };
  // The records of `days` under `keys`, and `added` when not empty.
  static QByteArray encodeJournal(const std::map<QString, Day>& days, const std::set<QString>& keys,
                                  const std::map<QString, Day>& added);  // empty on failure
  static std::optional<JournalRecords> decodeJournal(const QByteArray& json);
  // Reads a journal file: missing, current, unreadable (damaged, not ours or
  // not a file: to be set aside) or unavailable (left in place). Also
  // removes the temporary files of journal writes cut short.
  struct JournalLoad {
    Loaded status = Loaded::missing;
    JournalRecords records;
    int error = 0;
  };
  static JournalLoad loadJournal(const QString& path);
  // The statistics as stored: `days` from stats.json, the journal's over them.
  static void applyJournal(std::map<QString, Day>& days, JournalRecords journal);

 private:
  // Renames the unreadable file aside (also when it is not there any more);
  // false, with errno, when it cannot.
  bool moveAside();

  QString path_;
  int threads_ = 0;
  bool setAsideFirst_ = false;
  QString setAsidePath_;
};
