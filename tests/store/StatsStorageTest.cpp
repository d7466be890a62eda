#include "store/StatsStorage.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

Day typed(int64_t presses, const char* word) {
  Day d;
  d.keys[0] = presses;
  d.total = presses;
  d.hours[9] = presses;
  d.words.add(word, 1);
  d.wordCount = 1;
  return d;
}

// A history of many earlier days, so that what a save writes shows.
std::map<QString, Day> history() {
  std::map<QString, Day> days;
  for (int i = 0; i < 200; ++i) {
    Day d = typed(100 + i, "old");
    for (int w = 0; w < 50; ++w) d.words.add("w" + std::to_string(i * 50 + w), w + 1);
    days[QDate(2023, 1, 1).addDays(i).toString(u"yyyy-MM-dd")] = d;
  }
  return days;
}

constexpr double kNoon7March = 1709812800;  // 2024-03-07 12:00 UTC
const QString kToday = QStringLiteral("2024-03-07");
const QString kTomorrow = QStringLiteral("2024-03-08");

class StatsStorageTest : public ::testing::Test {
 protected:
  StatsStorageTest() : tz_("UTC") {}

  QString stats() const { return dir_.path() + "/stats.json"; }
  QString journal() const { return stats() + ".journal"; }

  // What a fresh start (after a kill) would read.
  std::map<QString, Day> readBack() {
    StatsStorage again(stats());
    return again.load(kNoon7March);
  }

  // Lets a fold on the worker finish and report back.
  void finishFold(StatsStorage& storage) {
    QElapsedTimer t;
    t.start();
    while (storage.folding() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  ScopedTimeZone tz_;
  QTemporaryDir dir_;
};

// The 5-s save writes only the changed days, to the journal; stats.json
// stays as it was; a start after a kill reads both and has everything.
TEST_F(StatsStorageTest, ASaveWritesOnlyTheChangedDaysToTheJournal) {
  const std::map<QString, Day> earlier = history();
  writeAll(stats(), StatsFile::encode(earlier));
  const QByteArray before = readAll(stats());

  StatsStorage storage(stats());
  std::map<QString, Day> days = storage.load(kNoon7March);
  ASSERT_EQ(days, earlier);
  EXPECT_FALSE(storage.unfolded());
  days[kToday].add(typed(5, "hello"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);

  EXPECT_EQ(readAll(stats()), before);
  const auto j = StatsFile::decodeJournal(readAll(journal()));
  ASSERT_TRUE(j);
  EXPECT_EQ(j->days.size(), 1u);
  EXPECT_EQ(j->days.at(kToday), days.at(kToday));
  EXPECT_TRUE(j->added.empty());
  EXPECT_LT(readAll(journal()).size(), 1000);
  EXPECT_TRUE(storage.unfolded());
  EXPECT_EQ(readBack(), days);

  // Quitting folds: stats.json alone holds it all, the journal is gone.
  ASSERT_EQ(storage.saveWhole(days).kind, StatsFile::Saved::written);
  EXPECT_FALSE(QFile::exists(journal()));
  EXPECT_EQ(StatsFile::decodeSaved(readAll(stats())), days);
}

// A fold runs when the day changes (and not before), on a copy; changes
// made while it runs stay in the journal. After every step, a start after a
// kill reads exactly what was last saved.
TEST_F(StatsStorageTest, AFoldOnANewDayRewritesStatsAndKeepsLaterChangesInTheJournal) {
  writeAll(stats(), StatsFile::encode(history()));
  StatsStorage storage(stats());
  std::map<QString, Day> days = storage.load(kNoon7March);

  days[kToday].add(typed(5, "hello"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  storage.foldIfDue(days, kToday, kNoon7March + 5);
  finishFold(storage);
  EXPECT_TRUE(storage.unfolded()) << "folded within the same day, before the interval";
  EXPECT_EQ(readBack(), days);

  days[kTomorrow].add(typed(3, "next"));
  storage.markChanged(kTomorrow);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  const std::map<QString, Day> folded = days;
  storage.foldIfDue(days, kTomorrow, kNoon7March + 86400);
  days[kTomorrow].add(typed(2, "during"));  // typing goes on while the worker writes
  storage.markChanged(kTomorrow);
  EXPECT_EQ(readBack(), folded);
  finishFold(storage);
  EXPECT_EQ(StatsFile::decodeSaved(readAll(stats())), folded);
  EXPECT_TRUE(storage.unfolded()) << "the change made during the fold is not in stats.json";
  EXPECT_EQ(readBack(), folded);

  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  const auto j = StatsFile::decodeJournal(readAll(journal()));
  ASSERT_TRUE(j);
  ASSERT_EQ(j->days.size(), 1u) << "the folded day left the journal";
  EXPECT_EQ(j->days.begin()->first, kTomorrow);
  EXPECT_EQ(readBack(), days);
}

// A fold comes after 30 minutes of typing (today's active time), not of the
// clock: a light typist's changes all day long stay in the journal.
TEST_F(StatsStorageTest, AFoldComesAfterThirtyMinutesOfTyping) {
  writeAll(stats(), StatsFile::encode(history()));
  StatsStorage storage(stats());
  std::map<QString, Day> days = storage.load(kNoon7March);
  Day d = typed(5, "hello");
  d.active = StatsStorage::kFoldInterval - 1;
  days[kToday].add(d);
  storage.markChanged(kToday);
  storage.foldIfDue(days, kToday, kNoon7March + 10 * StatsStorage::kFoldInterval);
  finishFold(storage);
  EXPECT_TRUE(storage.unfolded()) << "folded after hours of the clock, before 30 minutes of typing";
  Day second = typed(1, "more");
  second.active = 1;
  days[kToday].add(second);
  storage.markChanged(kToday);
  storage.foldIfDue(days, kToday, kNoon7March + 10 * StatsStorage::kFoldInterval + 5);
  finishFold(storage);
  EXPECT_FALSE(storage.unfolded());
  EXPECT_EQ(StatsFile::decodeSaved(readAll(stats())), days);
}

// A journal that does not decode, or is no file at all (a folder, a FIFO),
// is set aside as it was by the load, and told; stats.json's records are
// kept, and the next save writes a new journal.
TEST_F(StatsStorageTest, AnUnreadableJournalIsSetAsideByTheLoad) {
  const std::map<QString, Day> earlier = history();
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const QByteArray damaged = "{\"days\":{\"2024-03-06\":{\"keys\":";
  const Case cases[] = {
      {"damaged", [&] { writeAll(journal(), damaged); }},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(journal())); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal()).constData(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    writeAll(stats(), StatsFile::encode(earlier));
    c.make();
    StatsStorage storage(stats());
    QSignalSpy aside(&storage, &StatsStorage::setAside);
    std::map<QString, Day> days = storage.load(kNoon7March);
    EXPECT_EQ(days, earlier);
    EXPECT_FALSE(QFileInfo::exists(journal()));
    QCoreApplication::processEvents();
    ASSERT_EQ(aside.count(), 1) << "told at start";
    const QString path = aside.at(0).at(0).toString();
    EXPECT_TRUE(path.startsWith(journal() + ".unreadable-")) << path.toStdString();
    if (std::string_view(c.name) == "damaged") {
      EXPECT_EQ(readAll(path), damaged);
    }
    days[kToday].add(typed(1, "hi"));
    storage.markChanged(kToday);
    ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
    EXPECT_EQ(readBack(), days);
  }
}

// A stats.json that cannot be read right now (here: a read error from a
// symbolic link that leads to itself) is left in place; counting goes on
// from empty records, saved as additions; once it reads, they are added to
// it.
TEST_F(StatsStorageTest, AFileThatCannotBeReadNowIsLeftInPlaceAndMergedOnceItReads) {
  const std::map<QString, Day> earlier = history();
  ASSERT_TRUE(QFile::link(stats(), stats()));
  writeAll(journal(), StatsFile::encodeJournal({{kToday, typed(7, "journal")}}, {kToday}, {}));

  StatsStorage storage(stats());
  QSignalSpy leftInPlace(&storage, &StatsStorage::leftInPlace);
  std::map<QString, Day> counted = storage.load(kNoon7March);
  EXPECT_TRUE(storage.unavailable());
  EXPECT_TRUE(counted.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(leftInPlace.count(), 1);
  EXPECT_EQ(leftInPlace.at(0).at(0).toString(), stats());

  counted[kToday].add(typed(2, "meanwhile"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(counted).kind, StatsFile::Saved::written);
  ASSERT_EQ(storage.saveWhole(counted).kind, StatsFile::Saved::written);  // quit
  EXPECT_TRUE(QFileInfo(stats()).isSymLink()) << "never replaced while unreadable";
  EXPECT_FALSE(storage.retryRead(counted, kNoon7March + 5));

  // The file reads again: the journal's record plus what was counted.
  QFile::remove(stats());
  writeAll(stats(), StatsFile::encode(earlier));
  std::optional<std::map<QString, Day>> merged = storage.retryRead(counted, kNoon7March + 10);
  ASSERT_TRUE(merged);
  EXPECT_FALSE(storage.unavailable());
  std::map<QString, Day> expected = earlier;
  expected[kToday] = typed(7, "journal");
  expected[kToday].add(typed(2, "meanwhile"));
  EXPECT_EQ(*merged, expected);
  ASSERT_EQ(storage.saveChanges(*merged).kind, StatsFile::Saved::written);
  EXPECT_EQ(readBack(), expected);
}

// The process ended while stats.json could not be read: the next start that
// reads it adds what was counted, exactly once.
TEST_F(StatsStorageTest, AdditionsOfAnEarlierRunAreMergedAtTheNextStart) {
  const std::map<QString, Day> earlier = history();
  ASSERT_TRUE(QFile::link(stats(), stats()));
  {
    StatsStorage storage(stats());
    std::map<QString, Day> counted = storage.load(kNoon7March);
    counted[kToday].add(typed(2, "meanwhile"));
    storage.markChanged(kToday);
    ASSERT_EQ(storage.saveWhole(counted).kind, StatsFile::Saved::written);
  }
  QFile::remove(stats());
  writeAll(stats(), StatsFile::encode(earlier));
  std::map<QString, Day> expected = earlier;
  expected[kToday] = typed(2, "meanwhile");
  StatsStorage storage(stats());
  std::map<QString, Day> days = storage.load(kNoon7March);
  EXPECT_EQ(days, expected);
  ASSERT_EQ(storage.saveWhole(days).kind, StatsFile::Saved::written);
  EXPECT_EQ(readBack(), expected) << "added twice";
}

// The journal cannot be read right now (it leads to itself): it is left in
// place, and what is counted meanwhile is kept in the second journal beside
// it, at every save and at quit. Once the first reads — while running, or
// at a later start — every key is there once, and the next save retires the
// second journal into the first.
TEST_F(StatsStorageTest, WhatIsCountedWhileTheJournalCannotBeReadIsKeptBesideIt) {
  const std::map<QString, Day> earlier = history();
  const QByteArray readable = StatsFile::encodeJournal({{kToday, typed(7, "journal")}}, {kToday}, {});
  std::map<QString, Day> counted;
  counted[kToday] = typed(2, "first");
  counted[kToday].add(typed(3, "second"));
  std::map<QString, Day> expected = earlier;
  expected[kToday] = typed(7, "journal");
  expected[kToday].add(counted[kToday]);

  for (const bool whileRunning : {true, false}) {
    SCOPED_TRACE(whileRunning ? "reads again while running" : "reads again at a later start");
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    writeAll(stats(), StatsFile::encode(earlier));
    ASSERT_TRUE(QFile::link(journal(), journal()));
    auto storage = std::make_unique<StatsStorage>(stats());
    QSignalSpy leftInPlace(storage.get(), &StatsStorage::leftInPlace);
    std::map<QString, Day> days = storage->load(kNoon7March);
    EXPECT_TRUE(storage->unavailable());
    QCoreApplication::processEvents();
    ASSERT_EQ(leftInPlace.count(), 1);
    EXPECT_EQ(leftInPlace.at(0).at(0).toString(), journal());
    days[kToday].add(typed(2, "first"));
    storage->markChanged(kToday);
    ASSERT_EQ(storage->saveChanges(days).kind, StatsFile::Saved::written);
    days[kToday].add(typed(3, "second"));
    storage->markChanged(kToday);
    if (whileRunning) {
      ASSERT_EQ(storage->saveChanges(days).kind, StatsFile::Saved::written);
      EXPECT_FALSE(storage->retryRead(days, kNoon7March + 5));
      QFile::remove(journal());
      writeAll(journal(), readable);
      std::optional<std::map<QString, Day>> merged = storage->retryRead(days, kNoon7March + 10);
      ASSERT_TRUE(merged);
      days = std::move(*merged);
    } else {
      ASSERT_EQ(storage->saveWhole(days).kind, StatsFile::Saved::written);  // quit
      EXPECT_TRUE(QFileInfo(journal()).isSymLink()) << "replaced while it could not be read";
      storage = std::make_unique<StatsStorage>(stats());
      EXPECT_EQ(storage->load(kNoon7March), counted) << "still unreadable: the additions are counted on";
      storage = std::make_unique<StatsStorage>(stats());
      QFile::remove(journal());
      writeAll(journal(), readable);
      days = storage->load(kNoon7March);
    }
    EXPECT_FALSE(storage->unavailable());
    EXPECT_EQ(days, expected);
    days[kToday].add(typed(1, "after"));
    storage->markChanged(kToday);
    ASSERT_EQ(storage->saveChanges(days).kind, StatsFile::Saved::written);
    EXPECT_FALSE(QFile::exists(storage->secondJournalPath()))
        << "the second journal took the first one's place";
    EXPECT_EQ(readBack(), days);
  }
}

// A folder put in the journal's place while the app runs: the saves keep the
// changes in the second journal, read after it; the next start sets the
// folder aside and has every record.
TEST_F(StatsStorageTest, AJournalThatCannotBeWrittenIsReplacedByTheSecond) {
  writeAll(stats(), StatsFile::encode(history()));
  StatsStorage storage(stats());
  std::map<QString, Day> days = storage.load(kNoon7March);
  days[kToday].add(typed(5, "hello"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  QFile::remove(journal());
  ASSERT_TRUE(QDir().mkpath(journal() + "/inside"));
  days[kToday].add(typed(2, "more"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  EXPECT_EQ(readBack(), days);
  days[kToday].add(typed(1, "last"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveWhole(days).kind, StatsFile::Saved::written);  // quit
  EXPECT_FALSE(QFile::exists(storage.secondJournalPath()));
  EXPECT_EQ(StatsFile::decodeSaved(readAll(stats())), days);
  EXPECT_EQ(readBack(), days);
}

// stats.json removed while the app runs, with its whole folder: the next
// save makes the folder again (0700), writes everything in memory whole and
// tells; nothing is lost.
TEST_F(StatsStorageTest, AFileRemovedWithItsFolderIsWrittenAgainWhole) {
  const QString folder = dir_.path() + "/Velquist";
  const QString path = folder + "/stats.json";
  QDir().mkpath(folder);
  writeAll(path, StatsFile::encode(history()));
  StatsStorage storage(path);
  QSignalSpy writtenAgain(&storage, &StatsStorage::writtenAgain);
  std::map<QString, Day> days = storage.load(kNoon7March);
  days[kToday].add(typed(5, "hello"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  ASSERT_TRUE(QDir(folder).removeRecursively());
  days[kToday].add(typed(2, "more"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(StatsFile::decodeSaved(readAll(path)), days);
  EXPECT_FALSE(storage.unfolded());
  ASSERT_EQ(writtenAgain.count(), 1);
  EXPECT_EQ(writtenAgain.at(0).at(0).toString(), path);
}

// A reset removes the journal before it empties stats.json.
TEST_F(StatsStorageTest, ResetLeavesNothingToReadBack) {
  writeAll(stats(), StatsFile::encode(history()));
  StatsStorage storage(stats());
  std::map<QString, Day> days = storage.load(kNoon7March);
  days[kToday].add(typed(5, "hello"));
  storage.markChanged(kToday);
  ASSERT_EQ(storage.saveChanges(days).kind, StatsFile::Saved::written);
  ASSERT_EQ(storage.saveEmpty().kind, StatsFile::Saved::written);
  EXPECT_FALSE(QFile::exists(journal()));
  EXPECT_EQ(readAll(stats()), QByteArray("{\"days\":{}}"));
  EXPECT_TRUE(readBack().empty());
}

}  // namespace
