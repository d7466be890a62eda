// StatsStorage: how the store's records reach the disk, so that a save costs
// what changed, not the whole history.
//
// On disk: stats.json, the whole history (StatsFile), and beside it the
// journal "stats.json.journal", a small document of the same layout holding
// the records of the days changed since stats.json was last written whole
// (today's, mostly). The 5-second save replaces only the journal. The
// journal is folded into stats.json (stats.json rewritten whole) when the day
// changes, every kFoldInterval of changes, and when the app quits; the 5-s
// folds run on a worker thread on a copy of the records (Day is cheap to
// copy), so they never block typing. Read back at start: stats.json's
// records, the journal's over them.
//
// Invariant: the journal on disk always holds the latest written record of
// every day that stats.json on disk may lack. A fold first writes the
// journal of everything changed so far, so whichever stats.json a crash
// leaves (old or new), the journal's records are never older than it; the
// journal drops a day only after the fold that holds it is durable.
//
// stats.json that is missing, of the older layout or set aside is written
// whole by the next save (it is small then), so it is always a complete
// current document once something was saved.
//
// Read failures: a file read whole that does not decode (or is not ours to
// read) is set aside by the next write, as StatsFile does; the journal
// likewise. A file that cannot be read right now is left in place
// (unavailable()): the caller counts from empty records, every save writes
// them to the journal as records to be *added* ("added"), next to the
// journal's own records kept as they were; retryRead() merges them once the
// files read. A later start merges such a journal too.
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
  static constexpr double kFoldInterval = 30 * 60;  // seconds

  explicit StatsStorage(const QString& statsPath, QObject* parent = nullptr);
  ~StatsStorage() override;  // waits for a running fold

  QString journalPath() const { return journalPath_; }

  // Reads stats.json and the journal; the records to count on (those counted
  // meanwhile by an earlier run, while the files are unavailable).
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
  // when it is not yet a current document of ours).
  Result saveChanges(const std::map<QString, Day>& days);
  // Starts a fold on the worker when one is due (`todayKey` differs from the
  // day of the last fold, or kFoldInterval passed since it) and none runs.
  // A failed fold loses nothing (the journal still holds it all) and is
  // tried again a minute later; failures to save are told by the 5-s saves.
  void foldIfDue(const std::map<QString, Day>& days, const QString& todayKey, double now);
  bool folding() const { return folding_; }
  // Quit: waits for a running fold, writes stats.json whole and removes the
  // journal (only the journal while the files are unavailable).
  Result saveWhole(const std::map<QString, Day>& days);
  // Reset: every record gone, on disk too.
  Result saveEmpty();

 signals:
  // A file that could not be decoded (or read by us) was renamed to `path`.
  void setAside(const QString& path);
  // A file that cannot be read right now was left in place at `path`; its
  // records are merged once it reads.
  void leftInPlace(const QString& path);

 private:
  Result writeJournal(const std::map<QString, Day>& days, const std::set<QString>& keys,
                      const std::map<QString, Day>& added);
  Result writeStats(const std::map<QString, Day>& days);
  void waitForFold();
  void finishFold(unsigned generation);
  void adoptJournal(StatsFile::JournalRecords records, std::map<QString, Day>& days);
  bool removeJournal();

  StatsFile file_;
  QString journalPath_;
  std::set<QString> journalKeys_;   // days stats.json on disk may lack
  bool fullWriteDue_ = false;       // stats.json is not a current document of ours
  bool journalSetAsideFirst_ = false;

  // Unavailable files: the journal's records as read (written back as they
  // were), or nothing known when the journal itself could not be read.
  bool unavailable_ = false;
  bool journalRead_ = false;
  std::map<QString, Day> heldJournal_;

  // Folding.
  QString foldKey_;      // today's key at the last fold (or load)
  double lastFold_ = 0;  // seconds since 1970
  double nextTry_ = 0;   // after a failed fold
  bool folding_ = false;
  unsigned foldGeneration_ = 0;
  std::set<QString> sinceSnapshot_;  // changed after the running fold's copy
  std::thread worker_;
  Result foldResult_;  // written by the worker before it ends
};
