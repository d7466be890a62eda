#include "store/StatsStorage.h"

#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "store/DayKey.h"

#include <QFileInfo>

#include <cerrno>
#include <malloc.h>
#include <utility>

namespace {

constexpr double kRetryAfterFailedFold = 60;  // seconds

double activeOn(const std::map<QString, Day>& days, const QString& key) {
  auto it = days.find(key);
  return it == days.end() ? 0 : it->second.active;
}

// The journal `first` and then `second` as one journal: read over
// stats.json, it gives what reading the two in turn gives.
StatsFile::JournalRecords combined(StatsFile::JournalRecords first, StatsFile::JournalRecords second) {
  for (auto& [key, day] : second.days) {
    first.added.erase(key);
    first.days.insert_or_assign(key, std::move(day));
  }
  for (const auto& [key, day] : second.added) first.added[key].add(day);
  return first;
}

}  // namespace

StatsStorage::StatsStorage(const QString& statsPath, QObject* parent)
    : QObject(parent),
      file_(statsPath),
      journalPath_(statsPath + ".journal"),
      sidePath_(journalPath_ + ".2") {}

StatsStorage::~StatsStorage() {
  if (worker_.joinable()) worker_.join();
}

void StatsStorage::tellLater(void (StatsStorage::*signal)(const QString&), const QString& path) {
  QMetaObject::invokeMethod(this, [this, signal, path] { emit(this->*signal)(path); }, Qt::QueuedConnection);
}

// ---- reading

void StatsStorage::adoptJournal(StatsFile::JournalRecords records, std::map<QString, Day>& days) {
  for (const auto& [key, day] : records.days) journalKeys_.insert(key);
  for (const auto& [key, day] : records.added) journalKeys_.insert(key);
  StatsFile::applyJournal(days, std::move(records));
}

StatsFile::JournalLoad StatsStorage::readJournal(const QString& path, bool* setAsideFirst) {
  StatsFile::JournalLoad journal = StatsFile::loadJournal(path);
  if (journal.status == StatsFile::Loaded::unreadable) {
    *setAsideFirst = true;
    const QString aside = platform::setAside(path);
    if (!aside.isEmpty()) {
      *setAsideFirst = false;
      tellLater(&StatsStorage::setAside, aside);
    }
  }
  return journal;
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
  StatsFile::JournalLoad journal = readJournal(journalPath_, &journalSetAsideFirst_);
  StatsFile::JournalLoad side = readJournal(sidePath_, &sideSetAsideFirst_);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // Told once the app listens, like the rest.
  const QString statsAside = file_.takeSetAside();
  if (!statsAside.isEmpty()) tellLater(&StatsStorage::setAside, statsAside);
  foldKey_ = daykey::at(now);
  lastFold_ = now;
  sideOnDisk_ = side.status == StatsFile::Loaded::current || side.status == StatsFile::Loaded::unavailable;

  sideRead_ = side.status != StatsFile::Loaded::unavailable;
  journalRead_ = journal.status != StatsFile::Loaded::unavailable && sideRead_;
  StatsFile::JournalRecords known;
  if (journalRead_ && journal.status == StatsFile::Loaded::current) known = std::move(journal.records);
  if (sideRead_ && side.status == StatsFile::Loaded::current)
    known = combined(std::move(known), std::move(side.records));

  std::map<QString, Day> days;
  if (stats.status == StatsFile::Loaded::unavailable || !journalRead_) {
    // Count from empty records; what the journals already add is counted
    // on top of, so it is written back with the rest.
    unavailable_ = true;
    heldJournal_ = std::move(known.days);
    days = std::move(known.added);
    const QString where = stats.status == StatsFile::Loaded::unavailable       ? file_.path()
                          : journal.status == StatsFile::Loaded::unavailable ? journalPath_
                                                                             : sidePath_;
    tellLater(&StatsStorage::leftInPlace, where);
    return days;
  }
  days = std::move(stats.days);
  fullWriteDue_ = stats.status != StatsFile::Loaded::current;
  adoptJournal(std::move(known), days);
  foldActive_ = activeOn(days, foldKey_);
  // The decoding's scratch (the file's bytes, the decoders' buffers, on
  // several threads) goes back to the system instead of staying resident.
  ::malloc_trim(0);
  return days;
}

std::optional<std::map<QString, Day>> StatsStorage::retryRead(const std::map<QString, Day>& counted,
                                                              double now) {
  // The journals first: they are small, and while one cannot be read,
  // stats.json is not decoded again for nothing.
  std::optional<StatsFile::JournalRecords> first, second;
  if (!journalRead_) {
    StatsFile::JournalLoad journal = readJournal(journalPath_, &journalSetAsideFirst_);
    if (journal.status == StatsFile::Loaded::unavailable) return std::nullopt;
    if (journal.status == StatsFile::Loaded::current) first = std::move(journal.records);
  }
  if (!sideRead_) {
    StatsFile::JournalLoad side = readJournal(sidePath_, &sideSetAsideFirst_);
    if (side.status == StatsFile::Loaded::unavailable) return std::nullopt;
    if (side.status == StatsFile::Loaded::current) second = std::move(side.records);
    sideOnDisk_ = second.has_value();
  }
  StatsFile::LoadResult stats = file_.load(now);
  const QString statsAside = file_.takeSetAside();
  if (!statsAside.isEmpty()) emit setAside(statsAside);
  if (stats.status == StatsFile::Loaded::unavailable) return std::nullopt;

  // A journal on disk that was held may be one we wrote meanwhile: its
  // additions are an older copy of `counted`, so only the records held
  // count. The order is the journals' on disk: the first, then the second.
  std::map<QString, Day> days = std::move(stats.days);
  if (first) adoptJournal(std::move(*first), days);
  adoptJournal({std::exchange(heldJournal_, {}), {}}, days);
  if (second) adoptJournal(std::move(*second), days);
  for (const auto& [key, day] : counted) {
    days[key].add(day);
    journalKeys_.insert(key);
  }
  fullWriteDue_ = stats.status != StatsFile::Loaded::current;
  unavailable_ = false;
  journalRead_ = sideRead_ = true;
  foldActive_ = activeOn(days, foldKey_);
  return days;
}

void StatsStorage::markChanged(const QString& key) {
  journalKeys_.insert(key);
  if (folding_) sinceSnapshot_.insert(key);
}

// ---- writing

bool StatsStorage::moveAsideFirst(const QString& path, bool* first) {
  if (!*first) return true;
  if (QFileInfo::exists(path)) {
    const QString aside = platform::setAside(path);
    if (aside.isEmpty()) return false;
    emit setAside(aside);
  }
  *first = false;
  return true;
}

StatsStorage::Result StatsStorage::writeSide(const QByteArray& bytes) {
  if (!moveAsideFirst(sidePath_, &sideSetAsideFirst_)) return {StatsFile::Saved::writeFailed, errno};
  int error = 0;
  if (!platform::replaceFile(sidePath_, {QByteArrayView(bytes)}, &error))
    return {StatsFile::Saved::writeFailed, error};
  sideOnDisk_ = true;
  return {};
}

StatsStorage::Result StatsStorage::writeJournal(const std::map<QString, Day>& days,
                                                const std::set<QString>& keys,
                                                const std::map<QString, Day>& added) {
  const QByteArray bytes = StatsFile::encodeJournal(days, keys, added);
  if (bytes.isEmpty()) return {StatsFile::Saved::encodingFailed, 0};
  // The first journal cannot be read: never replaced.
  if (!journalRead_) return writeSide(bytes);
  if (sideOnDisk_) {
    // The second, read after the first, takes every record and then the
    // first one's place.
    const Result r = writeSide(bytes);
    if (r.kind == StatsFile::Saved::written && moveAsideFirst(journalPath_, &journalSetAsideFirst_) &&
        platform::moveFile(sidePath_, journalPath_))
      sideOnDisk_ = false;
    return r;
  }
  Result r;
  if (!moveAsideFirst(journalPath_, &journalSetAsideFirst_))
    r = {StatsFile::Saved::writeFailed, errno};
  else if (!platform::replaceFile(journalPath_, {QByteArrayView(bytes)}, &r.error))
    r.kind = StatsFile::Saved::writeFailed;
  if (r.kind == StatsFile::Saved::written) return r;
  // The first cannot be written (a folder in its place…): the second holds
  // the records instead.
  const Result second = writeSide(bytes);
  return second.kind == StatsFile::Saved::written ? second : r;
}

StatsStorage::Result StatsStorage::writeStats(const std::map<QString, Day>& days) {
  Result r;
  r.kind = file_.save(days, &r.error);
  const QString aside = file_.takeSetAside();
  if (!aside.isEmpty()) emit setAside(aside);
  return r;
}

bool StatsStorage::removeJournals() {
  // The first before the second, which is read after it: a crash between the
  // two leaves the second's records, as new as stats.json's. An unreadable
  // journal is set aside, not removed; a folder in the first one's place
  // holds no records.
  if (!moveAsideFirst(journalPath_, &journalSetAsideFirst_)) return false;
  if (!platform::removeFile(journalPath_) && QFileInfo(journalPath_).isFile()) return false;
  if (!sideOnDisk_ && !sideSetAsideFirst_) return true;
  if (!moveAsideFirst(sidePath_, &sideSetAsideFirst_) || !platform::removeFile(sidePath_)) return false;
  sideOnDisk_ = false;
  return true;
}

StatsStorage::Result StatsStorage::writeWhole(const std::map<QString, Day>& days) {
  platform::makePrivateFolder(QFileInfo(file_.path()).absolutePath());
  // A journal on disk is written first, holding every record the new
  // stats.json will hold: whichever stats.json a crash leaves, the journal
  // is not older. (None on disk, none is made: an older-layout stats.json,
  // whose record is filed under the day it is read, would count it twice.)
  // When it cannot be written, stats.json still carries everything.
  if (!journalKeys_.empty() && (sideOnDisk_ || QFileInfo::exists(journalPath_)))
    writeJournal(days, journalKeys_, {});
  const Result r = writeStats(days);
  if (r.kind != StatsFile::Saved::written) return r;
  fullWriteDue_ = false;
  if (removedWhileRunning_) {
    removedWhileRunning_ = false;
    emit writtenAgain(file_.path());
  }
  if (removeJournals()) journalKeys_.clear();
  return r;
}

StatsStorage::Result StatsStorage::saveChanges(const std::map<QString, Day>& days) {
  if (unavailable_) {
    // Never replace what could not be read: only a journal, and only one
    // whose own records are known.
    if (!sideRead_) return {StatsFile::Saved::writeFailed, EIO};
    std::set<QString> held;
    for (const auto& [key, day] : heldJournal_) held.insert(key);
    return writeJournal(heldJournal_, held, days);
  }
  if (!fullWriteDue_ && !QFileInfo::exists(file_.path())) {
    // Removed while we ran (with its folder, perhaps): what memory holds is
    // all there is.
    fullWriteDue_ = true;
    removedWhileRunning_ = true;
  }
  if (!fullWriteDue_) return writeJournal(days, journalKeys_, {});
  // stats.json is missing, of the older layout or set aside: small, or all
  // there is.
  return writeWhole(days);
}

StatsStorage::Result StatsStorage::saveWhole(const std::map<QString, Day>& days) {
  waitForFold();
  if (unavailable_) return saveChanges(days);
  return writeWhole(days);
}

StatsStorage::Result StatsStorage::saveEmpty() {
  waitForFold();
  unavailable_ = false;
  journalRead_ = sideRead_ = true;
  heldJournal_.clear();
  journalKeys_.clear();
  removedWhileRunning_ = false;
  // A full write is due until it succeeds: the next save tries again.
  fullWriteDue_ = true;
  // The journals go first: a crash between the two steps leaves the
  // history as it was before the reset, never a mix.
  if (!removeJournals()) return {StatsFile::Saved::writeFailed, errno};
  const Result r = writeStats({});
  if (r.kind == StatsFile::Saved::written) fullWriteDue_ = false;
  return r;
}

// ---- folding

void StatsStorage::foldIfDue(const std::map<QString, Day>& days, const QString& todayKey, double now) {
  if (folding_ || unavailable_ || fullWriteDue_ || journalKeys_.empty() || now < nextTry_) return;
  const double active = activeOn(days, todayKey);
  if (active < foldActive_) foldActive_ = active;  // the records were replaced (a reset)
  if (todayKey == foldKey_ && active - foldActive_ < kFoldInterval) return;
  // The journal first, holding every record the new stats.json will hold:
  // whichever stats.json a crash leaves, the journal is not older.
  if (writeJournal(days, journalKeys_, {}).kind != StatsFile::Saved::written) {
    nextTry_ = now + kRetryAfterFailedFold;
    return;
  }
  foldKey_ = todayKey;
  foldActive_ = active;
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
