#include "store/StatsStorage.h"

#include "platform/SafeFile.h"
#include "store/DayKey.h"

#include <QFileInfo>

#include <cerrno>
#include <malloc.h>
#include <utility>

namespace {

constexpr double kRetryAfterFailedFold = 60;  // seconds

}  // namespace

StatsStorage::StatsStorage(const QString& statsPath, QObject* parent)
    : QObject(parent), file_(statsPath), journalPath_(statsPath + ".journal") {}

StatsStorage::~StatsStorage() {
  if (worker_.joinable()) worker_.join();
}

// ---- reading

void StatsStorage::adoptJournal(StatsFile::JournalRecords records, std::map<QString, Day>& days) {
  for (const auto& [key, day] : records.days) journalKeys_.insert(key);
  for (const auto& [key, day] : records.added) journalKeys_.insert(key);
  StatsFile::applyJournal(days, std::move(records));
}

std::map<QString, Day> StatsStorage::load(double now) {
  // Decoding a long history on several threads frees much scratch (the
  // chunks read, each thread's memo) among the records it keeps. glibc
  // raises its trimming threshold as large blocks are freed, after which what
  // is freed at the top of a thread's heap stays resident for good; held low
  // while loading, the heaps give it back. Large blocks stay in the heaps
  // (mapping and unmapping each on its own, with several threads faulting
  // pages in, costs more), and afterwards the threshold is set about where
  // the raised one would be, so that later large blocks cost no more than
  // before.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 10);
  StatsFile::LoadResult stats = file_.load(now);
  StatsFile::JournalLoad journal = StatsFile::loadJournal(journalPath_);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  foldKey_ = daykey::at(now);
  lastFold_ = now;
  journalSetAsideFirst_ = journal.status == StatsFile::Loaded::unreadable;

  std::map<QString, Day> days;
  if (stats.status == StatsFile::Loaded::unavailable || journal.status == StatsFile::Loaded::unavailable) {
    // Count from empty records; what the journal already adds is counted
    // on top of, so it is written back with the rest.
    unavailable_ = true;
    journalRead_ = journal.status != StatsFile::Loaded::unavailable;
    if (journal.status == StatsFile::Loaded::current) {
      heldJournal_ = std::move(journal.records.days);
      days = std::move(journal.records.added);
    }
    const QString where = stats.status == StatsFile::Loaded::unavailable ? file_.path() : journalPath_;
    // Queued: told once the app listens.
    QMetaObject::invokeMethod(this, [this, where] { emit leftInPlace(where); }, Qt::QueuedConnection);
    return days;
  }
  days = std::move(stats.days);
  fullWriteDue_ = stats.status != StatsFile::Loaded::current;
  if (journal.status == StatsFile::Loaded::current) adoptJournal(std::move(journal.records), days);
  // The decoding's scratch (the file's bytes, the decoders' buffers, on
  // several threads) goes back to the system instead of staying resident.
  ::malloc_trim(0);
  return days;
}

std::optional<std::map<QString, Day>> StatsStorage::retryRead(const std::map<QString, Day>& counted,
                                                              double now) {
  StatsFile::LoadResult stats = file_.load(now);
  if (stats.status == StatsFile::Loaded::unavailable) return std::nullopt;
  std::optional<StatsFile::JournalRecords> fromDisk;
  if (!journalRead_) {
    StatsFile::JournalLoad journal = StatsFile::loadJournal(journalPath_);
    if (journal.status == StatsFile::Loaded::unavailable) return std::nullopt;
    journalSetAsideFirst_ = journal.status == StatsFile::Loaded::unreadable;
    if (journal.status == StatsFile::Loaded::current) fromDisk = std::move(journal.records);
  }

  std::map<QString, Day> days = std::move(stats.days);
  // The journal on disk may be one we wrote meanwhile: its additions are an
  // older copy of `counted`, so only the records read at start count.
  if (fromDisk) adoptJournal(std::move(*fromDisk), days);
  adoptJournal({std::exchange(heldJournal_, {}), {}}, days);
  for (const auto& [key, day] : counted) {
    days[key].add(day);
    journalKeys_.insert(key);
  }
  fullWriteDue_ = stats.status != StatsFile::Loaded::current;
  unavailable_ = false;
  journalRead_ = true;
  return days;
}

void StatsStorage::markChanged(const QString& key) {
  journalKeys_.insert(key);
  if (folding_) sinceSnapshot_.insert(key);
}

// ---- writing

StatsStorage::Result StatsStorage::writeJournal(const std::map<QString, Day>& days,
                                                const std::set<QString>& keys,
                                                const std::map<QString, Day>& added) {
  if (journalSetAsideFirst_) {
    if (QFileInfo::exists(journalPath_)) {
      const QString aside = platform::setAside(journalPath_);
      if (aside.isEmpty()) return {StatsFile::Saved::writeFailed, errno};
      emit setAside(aside);
    }
    journalSetAsideFirst_ = false;
  }
  const QByteArray bytes = StatsFile::encodeJournal(days, keys, added);
  if (bytes.isEmpty()) return {StatsFile::Saved::encodingFailed, 0};
  int error = 0;
  if (!platform::replaceFile(journalPath_, {QByteArrayView(bytes)}, &error))
    return {StatsFile::Saved::writeFailed, error};
  return {};
}

StatsStorage::Result StatsStorage::writeStats(const std::map<QString, Day>& days) {
  Result r;
  r.kind = file_.save(days, &r.error);
  const QString aside = file_.takeSetAside();
  if (!aside.isEmpty()) emit setAside(aside);
  return r;
}

bool StatsStorage::removeJournal() {
  if (journalSetAsideFirst_) {
    if (QFileInfo::exists(journalPath_)) {
      const QString aside = platform::setAside(journalPath_);
      if (aside.isEmpty()) return false;
      emit setAside(aside);
    }
    journalSetAsideFirst_ = false;
    return true;
  }
  return platform::removeFile(journalPath_);
}

StatsStorage::Result StatsStorage::saveChanges(const std::map<QString, Day>& days) {
  if (unavailable_) {
    // Never replace what could not be read: only the journal, and only when
    // its own records are known.
    if (!journalRead_) return {StatsFile::Saved::writeFailed, EIO};
    std::set<QString> held;
    for (const auto& [key, day] : heldJournal_) held.insert(key);
    return writeJournal(heldJournal_, held, days);
  }
  if (!fullWriteDue_) return writeJournal(days, journalKeys_, {});
  // stats.json is missing, of the older layout or set aside: small.
  const Result r = writeStats(days);
  if (r.kind != StatsFile::Saved::written) return r;
  fullWriteDue_ = false;
  // The journal's records are now older than or equal to stats.json's.
  if (!removeJournal()) return writeJournal(days, journalKeys_, {});
  journalKeys_.clear();
  return r;
}

StatsStorage::Result StatsStorage::saveWhole(const std::map<QString, Day>& days) {
  waitForFold();
  if (unavailable_) return saveChanges(days);
  const Result r = writeStats(days);
  if (r.kind != StatsFile::Saved::written) {
    // Keep the changes at least in the journal.
    if (!fullWriteDue_) writeJournal(days, journalKeys_, {});
    return r;
  }
  fullWriteDue_ = false;
  if (!removeJournal()) return writeJournal(days, journalKeys_, {});
  journalKeys_.clear();
  return r;
}

StatsStorage::Result StatsStorage::saveEmpty() {
  waitForFold();
  unavailable_ = false;
  journalRead_ = true;
  heldJournal_.clear();
  journalKeys_.clear();
  // A full write is due until it succeeds: the next save tries again.
  fullWriteDue_ = true;
  // The journal goes first: a crash between the two steps leaves the
  // history as it was before the reset, never a mix.
  if (!removeJournal()) return {StatsFile::Saved::writeFailed, errno};
  const Result r = writeStats({});
  if (r.kind == StatsFile::Saved::written) fullWriteDue_ = false;
  return r;
}

// ---- folding

void StatsStorage::foldIfDue(const std::map<QString, Day>& days, const QString& todayKey, double now) {
  if (folding_ || unavailable_ || fullWriteDue_ || journalKeys_.empty() || now < nextTry_) return;
  const bool newDay = todayKey != foldKey_;
  const bool intervalPassed = now - lastFold_ >= kFoldInterval || now < lastFold_;  // or a clock set back
  if (!newDay && !intervalPassed) return;
  // The journal first, holding every record the new stats.json will hold:
  // whichever stats.json a crash leaves, the journal is not older.
  if (writeJournal(days, journalKeys_, {}).kind != StatsFile::Saved::written) {
    nextTry_ = now + kRetryAfterFailedFold;
    return;
  }
  foldKey_ = todayKey;
  lastFold_ = now;
  nextTry_ = 0;
  folding_ = true;
  sinceSnapshot_.clear();
  const unsigned generation = ++foldGeneration_;
  worker_ = std::thread([this, generation, path = file_.path(), snapshot = days]() mutable {
    Result r;
    r.kind = StatsFile::write(path, snapshot, &r.error);
    std::map<QString, Day>().swap(snapshot);  // freed here, not on the main thread
    foldResult_ = r;
    QMetaObject::invokeMethod(this, [this, generation] { finishFold(generation); }, Qt::QueuedConnection);
  });
}

void StatsStorage::finishFold(unsigned generation) {
  if (!folding_ || generation != foldGeneration_) return;  // already finished by waitForFold()
  worker_.join();
  folding_ = false;
  if (foldResult_.kind == StatsFile::Saved::written)
    journalKeys_ = std::move(sinceSnapshot_);
  else
    nextTry_ = lastFold_ + kRetryAfterFailedFold;
  sinceSnapshot_.clear();
}

void StatsStorage::waitForFold() {
  if (folding_) finishFold(foldGeneration_);
}
