// Things in the place of Velquist's files that are not files of its own —
// a FIFO (an open waits for a writer), a link to /dev/zero (never ends), a
// folder, a sparse file of 2 GB — under the real binary: it starts (the tray
// icon comes within the usual wait), counts what is typed right after, sets
// the thing aside where it can be renamed, tells the user, and never reads it
// into memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>

#include "Session.h"
#include "platform/Defaults.h"
#include "store/StatsFile.h"

using e2e::readAll;
using e2e::Session;
using e2e::waitUntil;
using e2e::writeFile;
using e2e::XWindow;

namespace {

// Which picks the file whose place is taken: the statistics file, the journal beside it, or the
// settings file. Kind picks what takes that place.
enum class Which { stats, journal, settings };
enum class Kind { fifo, devZero, folder, sparse };

struct Row {
  Which which;
  Kind kind;
};

// Indexes each array by the enum's value, so the arrays must keep the enums' order; for example
// {journal, folder} gives index 1 and index 2, "JournalFolder".
std::string describe(const Row& row) {
  const char* which[] = {"Statistics", "Journal", "Settings"};
  const char* kind[] = {"Fifo", "LinkToDevZero", "Folder", "Sparse2GB"};
  return std::string(which[static_cast<int>(row.which)]) + kind[static_cast<int>(row.kind)];
}
std::string rowName(const ::testing::TestParamInfo<Row>& info) { return describe(info.param); }
// gtest uses this to print a row by the same name in failure messages, instead of its raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << describe(row); }

// Peak resident memory of a process in kB (VmHWM), 0 when unknown.
long peakKb(qint64 pid) {
  // The status line reads like "VmHWM:\t  12345 kB": mid(6) drops the label, trimmed drops the
  // whitespace, and split keeps "12345" without the unit. toLong gives 0 when there is no number.
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Written to stats.json for journal rows and later compared whole with what the app kept, so every
// field set here must come back unchanged after the app loads and saves.
Day earlierDay() {
  Day d;
  d.keys = {{4, 7}};
  d.words.add("kept", 3);
  d.total = 7;
  d.wordCount = 3;
  d.chars = 7;
  d.hours[2] = 7;
  return d;
}

class OddFiles : public ::testing::TestWithParam<Row> {};

TEST_P(OddFiles, TheAppStartsCountsSetsTheThingAsideAndTells) {
  const QString missing = e2e::missingTools(true);
  if (!missing.isEmpty()) GTEST_SKIP() << "missing: " << missing.toStdString();
  const Row row = GetParam();
  Session s;
  ASSERT_TRUE(s.ok()) << "Xvfb did not start";
  ASSERT_TRUE(s.startSessionBus()) << "the session bus or the notification service did not start";
  // Skipped for settings rows, because there the odd thing goes at the defaults path itself: a
  // file written there first would make mkfifo, the link or the folder creation fail.
  if (row.which != Which::settings) platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
  QDir().mkpath(s.dataDir());
  // Journal rows start with a valid stats.json so the end of the test can check that the earlier
  // day outlives a journal that cannot be read.
  if (row.which == Which::journal)
    writeFile(s.statsPath(), StatsFile::encode({{"2021-05-04", earlierDay()}}));

  const QString path = row.which == Which::stats     ? s.statsPath()
                       : row.which == Which::journal ? s.statsPath() + ".journal"
                                                     : s.defaultsPath();
  // Session makes only the top config and data folders, not the app's folders below them.
  QDir().mkpath(QFileInfo(path).path());
  const QByteArray name = QFile::encodeName(path);
  switch (row.kind) {
    case Kind::fifo:
      // No writer is ever opened, so an open for reading would block.
      ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
      break;
    case Kind::devZero:
      ASSERT_TRUE(QFile::link("/dev/zero", path));
      break;
    case Kind::folder:
      ASSERT_TRUE(QDir().mkpath(path + "/inside"));
      break;
    case Kind::sparse: {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // qint64{2} << 30 is 2147483648 bytes. resize extends the file without writing data, so it
      // takes little disk on file systems that keep holes.
      ASSERT_TRUE(f.resize(qint64{2} << 30));
      break;
    }
  }

  // The tray and the text-entry window must both be up before the app is launched.
  s.startTray();
  const std::optional<XWindow> entry = s.openTextEntry();
  ASSERT_TRUE(entry) << "the text-entry window did not show";
  ASSERT_TRUE(s.launch());
  ASSERT_TRUE(waitUntil([&] { return s.trayIcon().has_value(); }, 15000))
      << "no tray icon: the app did not start";
  QThread::msleep(300);
  // "odd files " is ten keys, the total expected for today.
  s.typeInto(*entry, "odd files ");
  QThread::msleep(300);
  // Read while the app still runs; once it is reaped its /proc entry is gone and peakKb gives 0.
  const long peak = peakKb(s.app().processId());
  ASSERT_TRUE(s.running()) << "the app ended by itself";
  ASSERT_TRUE(s.signalAndWait(SIGTERM));
  EXPECT_EQ(s.app().exitStatus(), QProcess::NormalExit) << "crashed";

  // Set aside, as it was.
  const QStringList aside = QFileInfo(path).dir().entryList(
      {QFileInfo(path).fileName() + ".unreadable-*"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  // QDir::System is needed to list the FIFO and the link to a device. Exactly one entry must match
  // the pattern.
  ASSERT_EQ(aside.size(), 1);
  const QFileInfo kept(QFileInfo(path).path() + "/" + aside[0]);
  // The link itself is moved, not its target, so only the devZero row keeps a symbolic link.
  EXPECT_EQ(kept.isSymLink(), row.kind == Kind::devZero);
  EXPECT_EQ(kept.isDir(), row.kind == Kind::folder);
  if (row.kind == Kind::sparse) {
    EXPECT_EQ(kept.size(), qint64{2} << 30);
    // 512 * 1024 kB is 512 MB, a quarter of the file, so reading the file whole would pass the
    // limit.
    EXPECT_LT(peak, 512 * 1024) << "the 2 GB file was read into memory";
  }

  // Told.
  const QString told = row.which == Which::settings
                           ? "Velquist could not read its settings file and kept it aside as " +
                                 kept.filePath() + ". It goes on with the default settings."
                           : "Velquist could not read your statistics file and kept it aside as " +
                                 kept.filePath() + ". Counting goes on in a new file.";
  // Each logged line is "<app>\t<summary>\t<body>"; the app's name fills both the first and the
  // second field.
  EXPECT_TRUE(s.notifications().contains("Velquist\tVelquist\t" + told))
      << s.notifications().join('\n').toStdString();

  // Counted, and what stats.json had is kept.
  const auto days = StatsFile::decodeSaved(readAll(s.statsPath()));
  ASSERT_TRUE(days) << "stats.json does not decode";
  // The last day of the decoded set is taken as today.
  const Day& today = std::prev(days->end())->second;
  EXPECT_EQ(today.words.count("odd"), 1);
  EXPECT_EQ(today.words.count("files"), 1);
  EXPECT_EQ(today.total, 10);
  if (row.which == Which::journal) {
    EXPECT_EQ(days->at("2021-05-04"), earlierDay());
  }
}

// Every pair of the two enums, 3 × 4 = 12 rows.
std::vector<Row> rows() {
  std::vector<Row> out;
  for (Which which : {Which::stats, Which::journal, Which::settings})
    for (Kind kind : {Kind::fifo, Kind::devZero, Kind::folder, Kind::sparse}) out.push_back({which, kind});
  return out;
}

// Test names end with describe's text, for example
// Table/OddFiles.TheAppStartsCountsSetsTheThingAsideAndTells/StatisticsFifo.
INSTANTIATE_TEST_SUITE_P(Table, OddFiles, ::testing::ValuesIn(rows()), rowName);

}  // namespace
