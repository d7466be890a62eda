// The disk failing under the real binary: a full disk, a statistics file or
// journal that cannot be read for a while, a journal that cannot be
// written, the data folder removed, a stored count at the 64-bit limit.
// Faults come from a preloaded shim (velquist_faultshim) switched by flag
// files, so the tests need no privileges. Nothing typed may be lost, and
// nothing the user had may be replaced.
#include "Session.h"

#include "platform/Defaults.h"
#include "store/StatsFile.h"
#include "store/StatsStorage.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <sys/stat.h>

using e2e::Session;
using e2e::readAll;
using e2e::waitUntil;
using e2e::writeFile;
using e2e::XWindow;

namespace {

void touch(const QString& path) { writeFile(path, ""); }

// The statistics as the app reads them back: stats.json with the journal's
// records over it. Nothing when either does not decode.
std::optional<std::map<QString, Day>> stored(Session& s) {
  auto days = StatsFile::decodeSaved(readAll(s.statsPath()));
  if (!days) return std::nullopt;
  if (QFile::exists(s.statsPath() + ".journal")) {
    auto journal = StatsFile::decodeJournal(readAll(s.statsPath() + ".journal"));
    if (!journal) return std::nullopt;
    StatsFile::applyJournal(*days, std::move(*journal));
  }
  return days;
}

Day earlierDay() {
  Day d;
  d.keys = {{4, 7}};
  d.words.add("kept", 3);
  d.total = 7;
  d.wordCount = 3;
  d.sentences = 1;
  d.chars = 7;
  d.active = 2.5;
  d.peak = 44;
  d.hours[2] = 7;
  return d;
}
const QString kEarlier = QStringLiteral("2021-05-04");

class StorageFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString missing = e2e::missingTools(false);
    if (!missing.isEmpty()) GTEST_SKIP() << "missing: " << missing.toStdString();
    ASSERT_TRUE(s_.ok());
    ASSERT_TRUE(s_.startSessionBus()) << "the session bus or the notification service did not start";
    platform::Defaults(s_.defaultsPath()).setBool("autoTestOn", false);
    s_.setAppEnv("LD_PRELOAD", QCoreApplication::applicationDirPath() + "/libvelquist_faultshim.so");
    s_.setAppEnv("VELQUIST_FAULT_FULL", full());
    s_.setAppEnv("VELQUIST_FAULT_EIO", "stats.json:" + failing());
  }

  QString full() const { return s_.home() + "/disk-is-full"; }
  QString failing() const { return s_.home() + "/reads-fail"; }

  // Starts the app (no tray: the dashboard shows once it is up) and a text
  // entry to type into.
  void start() {
    ASSERT_TRUE(s_.launch());
    ASSERT_TRUE(waitUntil([&] { return s_.dashboard().has_value(); }, 15000))
        << "no dashboard: the app did not come up";
    if (!entry_) {
      entry_ = s_.openTextEntry();
      ASSERT_TRUE(entry_) << "the text-entry window did not show";
    }
  }
  void type(const QString& text) {
    s_.typeInto(*entry_, text);
    QThread::msleep(300);
  }
  // Long enough for the 5-second tick to have run.
  static void waitForATick() { QThread::msleep(6000); }
  void end() {
    ASSERT_TRUE(s_.running()) << "the app ended by itself";
    ASSERT_TRUE(s_.signalAndWait(SIGTERM));
    EXPECT_EQ(s_.app().exitStatus(), QProcess::NormalExit) << "crashed";
  }
  QStringList aside() const {
    return QDir(s_.dataDir()).entryList({"stats.json.unreadable-*", "stats.json.journal.unreadable-*"}, QDir::Files);
  }
  // What a start would read now, read from a copy of the files: a load sets
  // aside and tidies what it finds, which must not touch the running app's.
  std::map<QString, Day> asAStartWouldRead() const {
    QTemporaryDir copy;
    const QString stats = copy.filePath("stats.json");
    for (const char* suffix : {"", ".journal", ".journal.2"})
      if (QFileInfo(s_.statsPath() + suffix).isFile()) QFile::copy(s_.statsPath() + suffix, stats + suffix);
    return StatsStorage(stats).load(QDateTime::currentSecsSinceEpoch());
  }
  static int64_t totalOf(const std::map<QString, Day>& days) {
    int64_t total = 0;
    for (const auto& [key, day] : days)
      if (key != kEarlier) total += day.total;
    return total;
  }

  Session s_;
  std::optional<XWindow> entry_;
};

// Keys typed while the disk is full are saved once there is room: the failed
// save keeps them, and ending the app tries once more.
TEST_F(StorageFaults, KeysTypedWhileTheDiskIsFullAreSavedWhenThereIsRoom) {
  start();
  type("ab c");  // 4 key-downs
  ASSERT_TRUE(waitUntil([&] { return stored(s_) && totalOf(*stored(s_)) == 4; }, 8000));
  touch(full());
  type("defg hij");  // 8 more
  waitForATick();    // a save fails
  type("k");
  waitForATick();    // the retry fails too, and tells nothing new
  QFile::remove(full());
  end();  // at once: the save on quit must bring them

  EXPECT_EQ(s_.notifications(),
            QStringList({"Velquist\tVelquist\tVelquist could not save your statistics: the disk is full. "
                         "Counting goes on; they will be saved when there is room."}))
      << "the user is told once";

  const auto days = stored(s_);
  ASSERT_TRUE(days);
  EXPECT_EQ(totalOf(*days), 13);
  EXPECT_FALSE(QFile::exists(s_.statsPath() + ".journal")) << "quitting folds the journal into stats.json";
}

// A statistics file that cannot be read for a while is never replaced nor
// set aside; what was counted meanwhile is added to it once it reads —
// while the app runs, or at a later start when the app ended first.
TEST_F(StorageFaults, AFileThatCannotBeReadForAWhileIsKeptAndAddedTo) {
  struct Row {
    const char* name;
    bool readsBeforeTheEnd;
  };
  for (const Row row : {Row{"reads again while running", true}, Row{"reads again at the next start", false}}) {
    SCOPED_TRACE(row.name);
    for (const QString& f : QDir(s_.dataDir()).entryList(QDir::Files)) QFile::remove(s_.dataDir() + "/" + f);
    const QByteArray history = StatsFile::encode({{kEarlier, earlierDay()}});
    writeFile(s_.statsPath(), history);
    touch(failing());

    const qsizetype toldBefore = s_.notifications().size();
    start();
    type("one two ");
    waitForATick();
    EXPECT_EQ(readAll(s_.statsPath()), history) << "replaced while it could not be read";
    EXPECT_TRUE(aside().isEmpty());
    ASSERT_EQ(s_.notifications().size(), toldBefore + 1) << "the user is told once";
    EXPECT_EQ(s_.notifications().last().section('\t', 2),
              "Velquist could not read your statistics file " + s_.statsPath() +
                  " just now and left it as it is. Counting goes on; what you type is added to it once "
                  "it can be read.");
    if (row.readsBeforeTheEnd) {
      QFile::remove(failing());
      waitForATick();
    } else {
      end();
      EXPECT_EQ(readAll(s_.statsPath()), history);
      QFile::remove(failing());
      start();
    }
    type("three ");
    end();

    EXPECT_TRUE(aside().isEmpty());
    const auto days = StatsFile::decodeSaved(readAll(s_.statsPath()));
    ASSERT_TRUE(days) << "stats.json does not decode";
    ASSERT_EQ(days->size(), 2u);
    EXPECT_EQ(days->at(kEarlier), earlierDay());
    const Day& today = std::prev(days->end())->second;
    for (const char* word : {"one", "two", "three"}) EXPECT_EQ(today.words.count(word), 1) << word;
    EXPECT_EQ(today.total, 14);
  }
}

// The data folder removed (rm -rf) while the app runs: the next save makes
// it again, private, and writes everything whole; the user is told why, and
// nothing typed before or after is lost.
TEST_F(StorageFaults, TheDataFolderRemovedWhileRunningIsMadeAgainAndNothingIsLost) {
  writeFile(s_.statsPath(), StatsFile::encode({{kEarlier, earlierDay()}}));
  start();
  type("one two ");  // 8 key-downs
  waitForATick();
  ASSERT_TRUE(QDir(s_.dataDir()).removeRecursively());
  type("three ");  // 6
  waitForATick();
  type("four ");  // 5
  end();

  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(s_.dataDir()).constData(), &st), 0) << "the folder was not made again";
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(s_.notifications(),
            QStringList({"Velquist\tVelquist\tYour statistics file " + s_.statsPath() +
                         " was removed while Velquist was running. Velquist wrote it again with all your "
                         "statistics."}));
  const auto days = StatsFile::decodeSaved(readAll(s_.statsPath()));
  ASSERT_TRUE(days);
  EXPECT_EQ(days->at(kEarlier), earlierDay());
  EXPECT_EQ(totalOf(*days), 19);
  const Day& today = std::prev(days->end())->second;
  for (const char* word : {"one", "two", "three", "four"}) EXPECT_EQ(today.words.count(word), 1) << word;
}

// The journal cannot be read (a disk error): it is left in place, told, and
// what is typed meanwhile reaches the disk beside it, at every save and at
// quit; the next start that reads it has every key, once, and folds it all.
TEST_F(StorageFaults, WhatIsTypedWhileTheJournalCannotBeReadReachesTheDisk) {
  const QString journal = s_.statsPath() + ".journal";
  writeFile(s_.statsPath(), StatsFile::encode({{kEarlier, earlierDay()}}));
  Day journalDay = earlierDay();
  journalDay.total = 3;
  const QByteArray journalBytes = StatsFile::encodeJournal({{"2021-05-05", journalDay}}, {"2021-05-05"}, {});
  writeFile(journal, journalBytes);
  s_.setAppEnv("VELQUIST_FAULT_EIO", "stats.json.journal:" + failing());
  touch(failing());

  start();
  type("one two ");  // 8 key-downs
  waitForATick();
  type("three ");  // 6
  end();
  EXPECT_EQ(s_.notifications(),
            QStringList({"Velquist\tVelquist\tVelquist could not read your statistics file " + journal +
                         " just now and left it as it is. Counting goes on; what you type is added to "
                         "it once it can be read."}));
  EXPECT_EQ(readAll(journal), journalBytes) << "replaced while it could not be read";
  // On disk, as the next start that can read everything reads it.
  std::map<QString, Day> onDisk = StatsStorage(s_.statsPath()).load(QDateTime::currentSecsSinceEpoch());
  EXPECT_EQ(onDisk.at(kEarlier), earlierDay());
  EXPECT_EQ(onDisk.at("2021-05-05"), journalDay);
  EXPECT_EQ(totalOf(onDisk), 3 + 14);

  QFile::remove(failing());
  start();
  type("four ");  // 5
  end();
  const auto days = StatsFile::decodeSaved(readAll(s_.statsPath()));
  ASSERT_TRUE(days);
  EXPECT_FALSE(QFile::exists(journal));
  EXPECT_FALSE(QFile::exists(journal + ".2"));
  EXPECT_EQ(days->at("2021-05-05"), journalDay);
  EXPECT_EQ(totalOf(*days), 3 + 19);
  const Day& today = std::prev(days->end())->second;
  for (const char* word : {"one", "two", "three", "four"}) EXPECT_EQ(today.words.count(word), 1) << word;
}

// A folder put in the journal's place while the app runs: the saves go on
// beside it, nothing fails, and quitting leaves stats.json with everything.
TEST_F(StorageFaults, AFolderInTheJournalsPlaceLosesNothing) {
  const QString journal = s_.statsPath() + ".journal";
  writeFile(s_.statsPath(), StatsFile::encode({{kEarlier, earlierDay()}}));
  start();
  type("one two ");
  waitForATick();
  ASSERT_TRUE(QFile::remove(journal));
  ASSERT_TRUE(QDir().mkpath(journal + "/inside"));
  type("three ");
  waitForATick();
  EXPECT_EQ(totalOf(asAStartWouldRead()), 14) << "a crash now would lose keys";
  type("four ");
  end();
  EXPECT_TRUE(s_.notifications().isEmpty()) << s_.notifications().join('\n').toStdString();
  const auto days = StatsFile::decodeSaved(readAll(s_.statsPath()));
  ASSERT_TRUE(days);
  EXPECT_EQ(days->at(kEarlier), earlierDay());
  EXPECT_EQ(totalOf(*days), 19);
  EXPECT_FALSE(QFile::exists(journal + ".2"));
}

// A stored count at the 64-bit limit stays there when typed onto; no total
// turns negative.
TEST_F(StorageFaults, ACountAtTheLimitStaysAtTheLimit) {
  Day atLimit;
  atLimit.keys = {{0, INT64_MAX - 1}};  // key code 0 is the A key
  atLimit.words.add("aa", INT64_MAX);
  atLimit.total = atLimit.chars = atLimit.hours[0] = INT64_MAX - 1;
  atLimit.wordCount = INT64_MAX;
  const QString today = QDate::currentDate().toString(u"yyyy-MM-dd");
  writeFile(s_.statsPath(), StatsFile::encode({{today, atLimit}}));

  start();
  type("aa ");
  end();

  const auto days = stored(s_);
  ASSERT_TRUE(days);
  ASSERT_TRUE(days->count(today)) << "typed across midnight: run again";
  const Day& d = days->at(today);
  EXPECT_EQ(d.keys.at(0), INT64_MAX);
  EXPECT_EQ(d.words.count("aa"), INT64_MAX);
  EXPECT_EQ(d.total, INT64_MAX);
  EXPECT_EQ(d.chars, INT64_MAX);
  EXPECT_EQ(d.wordCount, INT64_MAX);
}

}  // namespace
