// StatsStorage: how the store's records reach the disk, so that a save costs
// what changed, not the whole history.
//
// On disk: stats.json, the whole history (StatsFile), and beside it the
// journal "stats.json.journal", a small document of the same layout holding
// the records of the days changed since stats.json was last written whole
// (today's, mostly). The 5-second save replaces only the journal. The
// journal is folded into stats.json (stats.json rewritten whole) when the day
// changes, after every kFoldInterval of typing (today's active time) and when
// the app quits; the 5-s folds run on a worker thread on a copy of the
// records (Day is cheap to copy), so they never block typing. Read back at
// start: stats.json's records, the journal's over them, then the second
// journal's (below) over those.
//
// Invariant: the journals on disk always hold the latest written record of
// every day that stats.json on disk may lack, and never a record older than
// stats.json's. Every write of stats.json whole (a fold, the quit, the save
// that rewrites a missing file) first writes the journal on disk with
// everything changed so far, so whichever stats.json a crash leaves (old or
// new), the journal's records are not older than it; the journal drops a
// day only after the write that holds it is durable, and is removed only
// after stats.json is.
//
// The second journal, "stats.json.journal.2", is read after the first and
// written only when the first cannot be: while it cannot be read (a disk
// error: what is counted meanwhile is kept there as records to add), or
// cannot be written (a folder in its place). Once the first can be written
// again, the next save writes the second with every changed record and
// renames it over the first, so a crash at any step leaves the two reading
// as the latest save.
//
// stats.json that is missing, of the older layout or set aside is written
// whole by the next save (it is small then, or the records of memory are all
// there is), so it is always a complete current document once something was
// saved; one removed while the app runs (with its folder, even: made again,
// 0700) is written whole again and the caller told.
//
// Read failures: a file that does not decode, is not ours to read or is not a
// regular file is set aside by the load that finds it (StatsFile's rule, the
// journals' likewise) and the caller told. A file that cannot be read right
// now is left in place (unavailable()): the caller counts from empty records,
// every save writes them to a journal as records to be *added* ("added"),
// next to the journal's own records kept as they were; retryRead() merges
// them once the files read. A later start merges such a journal too.
//
// Main thread only; the worker touches nothing but its copy and the file.
#pragma once

#include "store/StatsFile.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <thread>

class StatsStorage : public QObject {
  Q_OBJECT
 public:
  static constexpr double kFoldInterval = 30 * 60;  // seconds of typing (active time)

  explicit StatsStorage(const QString& statsPath, QObject* parent = nullptr);
  ~StatsStorage() override;  // waits for a running fold

  QString journalPath() const { return journalPath_; }
  QString secondJournalPath() const { return sidePath_; }

  // Reads stats.json and the journals; the records to count on (those
  // counted meanwhile by an earlier run, while the files are unavailable).
  // What was set aside or left in place is signalled once the event loop
  // runs.
  std::map<QString, Day> load(double now);
  bool unavailable() const { return unavailable_; }
  // While unavailable: reads again. When the files read now, the stored
  // records with `counted` (everything counted since) added; else nothing.
  std::optional<std::map<QString, Day>> retryRead(const std::map<QString, Day>& counted, double now);

  // The caller calls this for every day it changed (or added).
  void markChanged(const QString& key);
  // stats.json lacks records that the journal or memory holds.
  bool unfolded() const { return !journalKeys_.empty(); }

  struct Result {
    StatsFile::Saved kind = StatsFile::Saved::written;
    int error = 0;  // errno of a failed write
  };
  // The 5-second save: the journal of the changed records (stats.json whole
  // when it is not a current document of ours on disk).
  Result saveChanges(const std::map<QString, Day>& days);
  // Starts a fold on the worker when one is due (`todayKey` differs from the
  // day of the last fold, or today's active time grew by kFoldInterval since
  // it) and none runs. A failed fold loses nothing (the journal still holds
  // it all) and is tried again a minute (of `now`) later; failures to save
  // are told by the 5-s saves.
  void foldIfDue(const std::map<QString, Day>& days, const QString& todayKey, double now);
  bool folding() const { return folding_; }
  // Quit: waits for a running fold, writes the journal, stats.json whole,
  // and removes the journals (only a journal while the files are
  // unavailable).
  Result saveWhole(const std::map<QString, Day>& days);
  // Reset: every record gone, on disk too.
  Result saveEmpty();

 signals:
  // A file that could not be decoded (or read by us, or was no file) was
  // renamed to `path`.
  void setAside(const QString& path);
  // A file that cannot be read right now was left in place at `path`; its
  // records are merged once it reads.
  void leftInPlace(const QString& path);
  // stats.json at `path` was removed while the app ran, and has been
  // written again whole.
  void writtenAgain(const QString& path);

 private:
  // Reads one journal; one that cannot be decoded is set aside now (when it
  // cannot be moved, `*setAsideFirst` asks the writes to try again).
  StatsFile::JournalLoad readJournal(const QString& path, bool* setAsideFirst);
  Result writeJournal(const std::map<QString, Day>& days, const std::set<QString>& keys,
                      const std::map<QString, Day>& added);
  Result writeSide(const QByteArray& bytes);
  // Sets the unreadable file at `path` aside when `*first` asks for it;
  // false, with errno, when it cannot be moved.
  bool moveAsideFirst(const QString& path, bool* first);
  Result writeStats(const std::map<QString, Day>& days);
  // The journal first, then stats.json whole, then the journals removed.
  Result writeWhole(const std::map<QString, Day>& days);
  void waitForFold();
  void finishFold(unsigned generation);
  void adoptJournal(StatsFile::JournalRecords records, std::map<QString, Day>& days);
  bool removeJournals();
  void tellLater(void (StatsStorage::*signal)(const QString&), const QString& path);

  StatsFile file_;
  QString journalPath_;
  QString sidePath_;                // the second journal
  std::set<QString> journalKeys_;     // days stats.json on disk may lack
  bool fullWriteDue_ = false;         // stats.json is not a current document of ours
  bool removedWhileRunning_ = false;  // and not yet written again
  bool journalSetAsideFirst_ = false;
  bool sideSetAsideFirst_ = false;
  bool sideOnDisk_ = false;

  // Unavailable files: the journals' records as read (written back as they
  // were), or nothing known of a journal that could not be read (nor of the
  // first one, when the second could not be read: read after it, it decides
  // what the first one's records become).
  bool unavailable_ = false;
  bool journalRead_ = true;
  bool sideRead_ = true;
  std::map<QString, Day> heldJournal_;

  // Folding.
  QString foldKey_;        // today's key at the last fold (or load)
  double foldActive_ = 0;  // today's active seconds then
  double lastFold_ = 0;    // seconds since 1970, when the last fold started
  double nextTry_ = 0;     // after a failed fold
  bool folding_ = false;
  unsigned foldGeneration_ = 0;
  std::set<QString> sinceSnapshot_;  // changed after the running fold's copy
  std::thread worker_;
  Result foldResult_;  // written by the worker before it ends
};
