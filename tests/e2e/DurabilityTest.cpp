// Durability: the real binary killed with SIGKILL at random moments — many
// of them while it writes its journal, and some while it folds the journal
// into stats.json on the way out — over a bounded time. After every kill
// stats.json and the journal must still decode, and read together (as the
// app reads them) keep every earlier day unchanged and hold all of today's
// typing except at most the last 5 seconds (the save period) of it.
#include "Session.h"

#include "platform/Defaults.h"
#include "platform/XdgLoginItem.h"
#include "store/StatsFile.h"
#include "store/StatsStorage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using e2e::Session;
using e2e::readAll;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

// A year of earlier days with many words each: a fold then writes megabytes.
std::map<QString, Day> earlierYear() {
  std::map<QString, Day> days;
  const QDate first(2020, 1, 1);
  for (int i = 0; i < 365; ++i) {
    Day d;
    for (int w = 0; w < 300; ++w) d.words.add("word" + std::to_string(i * 7 + w), w + 1);
    d.keys = {{0, 100 + i}, {49, 40}, {56, 3}};
    d.total = 143 + i;
    d.wordCount = 300;
    d.sentences = 9;
    d.chars = 140;
    d.active = 61.5;
    d.peak = 77.25;
    d.hours.assign(24, 0);
    d.hours[10] = d.total;
    days[first.addDays(i).toString("yyyy-MM-dd")] = d;
  }
  return days;
}

// The state letter of a process (R, S, T for stopped…), or 0 when it is gone.
char processState(pid_t pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = f.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close > 0 && close + 2 < line.size() ? line[close + 2] : 0;
}

// New temporary files of `pattern` in `dir`, not among `stale`.
bool newTemporary(const QString& dir, const QString& pattern, const QStringList& stale) {
  for (const QString& f : QDir(dir).entryList({pattern}, QDir::Files))
    if (!stale.contains(f)) return true;
  return false;
}

TEST(Durability, KilledAtAnyMomentTheFileDecodesAndLosesAtMostTheLastFiveSeconds) {
  const QString missing = e2e::missingTools(true);
  if (!missing.isEmpty()) GTEST_SKIP() << "missing: " << missing.toStdString();
  Session s;
  ASSERT_TRUE(s.ok()) << "Xvfb did not start";

  const std::map<QString, Day> earlier = earlierYear();
  QDir().mkpath(s.dataDir());
  {
    QFile f(s.statsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(StatsFile::encode(earlier));
  }
  platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
  // A slow disk: a save's few kilobytes would otherwise be written in well
  // under a millisecond, too briefly for a kill to be aimed inside it.
  s.setAppEnv("LD_PRELOAD", QCoreApplication::applicationDirPath() + "/libvelquist_faultshim.so");
  s.setAppEnv("VELQUIST_FAULT_SLOW_SYNC", "200");
  s.startTray();
  const std::optional<XWindow> entry = s.openTextEntry();
  ASSERT_TRUE(entry) << "the text-entry window did not show";

  // The save period, and what a save and the delivery of a key may add on a
  // busy machine.
  constexpr qint64 kPeriodMs = 5000, kSlackMs = 1000;
  const QString chunk = "abcd efgh ";  // 10 key-downs, 2 words
  QRandomGenerator random(20261216);
  QElapsedTimer budget;
  budget.start();
  int rounds = 0, killsInSave = 0, killsInFold = 0;
  int64_t saved = 0;  // today's presses in the file before the round

  while (budget.elapsed() < 60000 || rounds < 3) {
    ++rounds;
    ASSERT_TRUE(s.launch({platform::kLoginMarker}));
    ASSERT_TRUE(waitUntil([&] { return s.trayIcon().has_value(); }, 15000));
    QThread::msleep(300);
    s.xdotool({"windowfocus", "--sync", QString::number(entry->id)});

    // Rounds kill in turn at a random moment; as soon as a save is seen
    // writing the journal's temporary file (after the first period, when
    // there is something to save); or after SIGTERM at a random moment, as
    // soon as the fold on the way out is seen writing stats.json's.
    const int kind = rounds % 3;
    const bool inSave = kind == 2, inFold = kind == 0;
    // Temporary files of writes cut short in earlier rounds stay behind
    // until the next start; a write under way is a new one.
    const QStringList stale = QDir(s.dataDir()).entryList({"stats.json.tmp-*", "stats.json.journal.tmp-*"}, QDir::Files);
    const qint64 killAt = 300 + random.bounded(9000);
    QElapsedTimer round;
    round.start();
    std::vector<std::pair<qint64, int64_t>> typedBy;  // (ms when a chunk ended, presses so far)
    int64_t typed = 0;
    TestProcess typing;
    typing.setProcessEnvironment(s.env());
    bool killed = false, sawSave = false;
    while (!killed) {
      if (typing.state() == QProcess::NotRunning) {
        typing.start("xdotool", {"type", "--delay", "25", chunk});
        typing.waitForStarted();
      }
      if (typing.waitForFinished(1)) {
        typed += chunk.size();
        typedBy.emplace_back(round.elapsed(), typed);
      }
      const qint64 now = round.elapsed();
      if (inSave) {
        if (now > kPeriodMs) sawSave = newTemporary(s.dataDir(), "stats.json.journal.tmp-*", stale);
        killed = sawSave || now > 3 * kPeriodMs;
      } else {
        killed = now >= killAt;
      }
      if (killed && inFold) {
        ::kill(static_cast<pid_t>(s.app().processId()), SIGTERM);
        QElapsedTimer quitting;
        quitting.start();
        while (!newTemporary(s.dataDir(), "stats.json.tmp-*", stale) && quitting.elapsed() < 2000 && s.running())
          QThread::usleep(200);
        if (s.running() && newTemporary(s.dataDir(), "stats.json.tmp-*", stale)) ++killsInFold;
      }
      if (killed) {
        s.kill();
        const qint64 at = round.elapsed();
        if (sawSave) ++killsInSave;
        typing.waitForFinished(5000);
        const int64_t upToKill = typed + chunk.size();  // a chunk may have been under way

        // The files decode with the app's own reader, keep the earlier year
        // exactly, and today's presses are all there but the last period's.
        std::optional<std::map<QString, Day>> days = StatsFile::decodeSaved(readAll(s.statsPath()));
        ASSERT_TRUE(days) << "round " << rounds << ": stats.json does not decode";
        if (QFile::exists(s.statsPath() + ".journal")) {
          auto journal = StatsFile::decodeJournal(readAll(s.statsPath() + ".journal"));
          ASSERT_TRUE(journal) << "round " << rounds << ": the journal does not decode";
          StatsFile::applyJournal(*days, std::move(*journal));
        }
        std::map<QString, Day> today = *days;
        for (const auto& [key, day] : earlier) {
          ASSERT_TRUE(today.count(key)) << key.toStdString();
          EXPECT_EQ(today.at(key), day) << key.toStdString();
          today.erase(key);
        }
        ASSERT_LE(today.size(), 2u);  // a run across midnight makes two days
        int64_t total = 0;
        for (const auto& [key, day] : today) total += day.total;
        int64_t mustHave = 0;
        for (const auto& [ms, n] : typedBy)
          if (ms < at - kPeriodMs - kSlackMs) mustHave = n;
        EXPECT_GE(total, saved + mustHave) << "round " << rounds << " killed at " << at << " ms";
        EXPECT_LE(total, saved + upToKill) << "round " << rounds;
        EXPECT_TRUE(QDir(s.dataDir()).entryList({"stats.json.unreadable-*", "stats.json.journal.unreadable-*"}).isEmpty());
        saved = total;
      }
    }
  }
  std::printf("%d rounds, %d killed inside a save, %d inside a fold\n", rounds, killsInSave, killsInFold);
  EXPECT_GE(rounds, 4);
  EXPECT_GE(killsInSave, 1) << "no kill landed inside a save";
  EXPECT_GE(killsInFold, 1) << "no kill landed inside a fold";
}

// Quitting writes the journal, then stats.json whole, then removes the
// journal. Killed right after any of these steps, with changes made since the
// last 5-second save, the files read back (by the app's own reader) with
// every key typed, and no older journal record over a newer stats.json.
TEST(Durability, KilledBetweenTheStepsOfQuittingNothingIsRolledBack) {
  const QString missing = e2e::missingTools(true);
  if (!missing.isEmpty()) GTEST_SKIP() << "missing: " << missing.toStdString();
  const std::map<QString, Day> earlier = earlierYear();
  const struct {
    const char* after;
    int stops;  // how many renames and removals of the statistics files go before the kill
  } steps[] = {{"the journal is written", 1}, {"stats.json is written", 2}, {"the journal is removed", 3}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("killed after ") + step.after);
    Session s;
    ASSERT_TRUE(s.ok()) << "Xvfb did not start";
    QDir().mkpath(s.dataDir());
    e2e::writeFile(s.statsPath(), StatsFile::encode(earlier));
    platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
    const QString stopping = s.home() + "/stop";
    s.setAppEnv("LD_PRELOAD", QCoreApplication::applicationDirPath() + "/libvelquist_faultshim.so");
    s.setAppEnv("VELQUIST_FAULT_STOP", "stats.json:" + stopping);
    s.startTray();
    const std::optional<XWindow> entry = s.openTextEntry();
    ASSERT_TRUE(entry) << "the text-entry window did not show";
    ASSERT_TRUE(s.launch({platform::kLoginMarker}));
    ASSERT_TRUE(waitUntil([&] { return s.trayIcon().has_value(); }, 15000));
    QThread::msleep(300);

    // Typed and saved to the journal; more typed right after that save, so
    // that the quit, well before the next one, has changes to bring.
    s.typeInto(*entry, "abcd efgh ");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(s.statsPath() + ".journal"); }, 8000)) << "no save";
    s.typeInto(*entry, "ijkl mnop qrst ");
    QThread::msleep(300);

    e2e::writeFile(stopping, "");
    const pid_t pid = static_cast<pid_t>(s.app().processId());
    ::kill(pid, SIGTERM);
    for (int stop = 1; stop <= step.stops; ++stop) {
      ASSERT_TRUE(waitUntil([&] { return processState(pid) == 'T'; }, 10000))
          << "stop " << stop << " did not come";
      if (stop < step.stops) {
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return processState(pid) != 'T'; }, 5000));
      }
    }
    s.kill();

    StatsStorage storage(s.statsPath());
    std::map<QString, Day> today = storage.load(QDateTime::currentSecsSinceEpoch());
    for (const auto& [key, day] : earlier) {
      ASSERT_TRUE(today.count(key)) << key.toStdString();
      EXPECT_EQ(today.at(key), day) << key.toStdString();
      today.erase(key);
    }
    int64_t total = 0;
    for (const auto& [key, day] : today) total += day.total;
    EXPECT_EQ(total, 25) << "keys rolled back or lost";
  }
}

}  // namespace
