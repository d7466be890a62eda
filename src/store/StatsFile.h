// StatsFile: the statistics file, stats.json, read once at start and written
// whole on every save.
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
// Data safety: a save writes a temporary file in the same folder, flushes and
// fsyncs it, and renames it over stats.json (file 0600, folder 0700), so a
// crash never leaves a half-written file. A file that exists but decodes in
// neither layout is renamed aside to "stats.json.unreadable-yyyyMMdd-HHmmss"
// by the first save after the load that found it, never overwritten.
//
// Incremental saving: each day's encoded bytes are cached after a save, so a
// save re-encodes only the days marked changed since the last one (plus days
// never encoded) and writes the cached bytes of the others. The caller MUST
// call markChanged(key) for every day it modified (or added) since the last
// save, and forgetAll() when it replaced the whole map (load, reset). Days
// that disappeared from the map are dropped from the cache by the next save.
// One thread at a time.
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
  explicit StatsFile(QString path);

  enum class Loaded {
    missing,     // no file: empty statistics
    current,     // the current layout
    old,         // the older layout (days empty when its total was <= 0)
    unreadable,  // exists but unreadable or in neither layout: empty; set
                 // aside by the next save
  };
  struct LoadResult {
    Loaded status = Loaded::missing;
    std::map<QString, Day> days;
  };
  // Reads the file. `now` (seconds since 1970) files an old-layout record
  // under its local day key. Also forgets the encoding cache.
  LoadResult load(double now);

  enum class Saved {
    written,
    encodingFailed,  // a non-finite active/peak or a word that is not UTF-8:
                     // nothing written, the file is left as it was
    writeFailed,     // the folder or file could not be written
  };
  Saved save(const std::map<QString, Day>& days);

  void markChanged(const QString& key);
  void forgetAll();

  QString path() const { return path_; }

  // The codec alone, without files or cache.
  static QByteArray encode(const std::map<QString, Day>& days);  // empty on failure
  static std::optional<std::map<QString, Day>> decodeSaved(const QByteArray& json);
  // The older layout's record, as a Day with 24 zero hours.
  static std::optional<Day> decodeOld(const QByteArray& json);

 private:
  QString path_;
  bool setAsideFirst_ = false;
  std::map<QString, std::string> cache_;  // key -> `"key":{...}` bytes
  std::set<QString> changed_;
};
