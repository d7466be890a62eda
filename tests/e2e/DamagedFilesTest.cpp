// Damaged and hostile files under the real binary: it starts on each, keeps
// running, counts new typing and saves it, and never loses what the user
// had — a readable file keeps its records, an unreadable one is set aside
// byte for byte before anything replaces it.
#include "Session.h"

#include "platform/Defaults.h"
#include "store/StatsFile.h"
#include "typing/TestResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using e2e::Session;
using e2e::readAll;
using e2e::waitUntil;
using e2e::writeFile;
using e2e::XWindow;

namespace {

QByteArray day(const char* hours, const char* keys = "{\"4\":7}") {
  return QByteArray("{\"keys\":") + keys +
         ",\"words\":{\"kept\":3},\"total\":7,\"wordCount\":3,\"sentences\":1,\"chars\":7,"
         "\"active\":2.5,\"peak\":44,\"hours\":" + hours + "}";
}

QByteArray doc(const QByteArray& dayObject) {
  return "{\"days\":{\"2021-05-04\":" + dayObject + "}}";
}

QByteArray hours(int n) {
  QByteArray out = "[";
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + QByteArray(i == 2 ? "7" : "0");
  return out + "]";
}

class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString missing = e2e::missingTools(false);
    if (!missing.isEmpty()) GTEST_SKIP() << "missing: " << missing.toStdString();
  }

  // Starts the app in `s` (no tray: the dashboard shows when the launch is
  // done), types `text` into another application and ends the app with
  // SIGTERM.
  void typeAndEnd(Session& s, const QString& text) {
    ASSERT_TRUE(s.launch());
    ASSERT_TRUE(waitUntil([&] { return s.dashboard().has_value(); }, 15000))
        << "no dashboard: the app did not come up";
    s.spawn(QCoreApplication::applicationDirPath() + "/velquist_textentry", {s.home() + "/typed.txt"});
    std::optional<XWindow> entry;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (const XWindow& w : s.windows())
            if (w.title == "Text Entry" && w.viewable) entry = w;
          return entry.has_value();
        },
        10000));
    s.typeInto(*entry, text);
    QThread::msleep(300);
    EXPECT_TRUE(s.running()) << "the app ended by itself";
    ASSERT_TRUE(s.signalAndWait(SIGTERM));
    EXPECT_EQ(s.app().exitStatus(), QProcess::NormalExit) << "crashed";
  }

  static QStringList aside(const QString& path) {
    const QString name = path.section('/', -1);
    return QDir(path.section('/', 0, -2)).entryList({name + ".unreadable-*"}, QDir::Files);
  }
};

TEST_F(DamagedFiles, StatisticsFiles) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool readable;
  };
  const QByteArray good = doc(day(hours(24).constData()));
  const Case cases[] = {
      {"truncated JSON", good.left(good.size() / 2), false},
      {"empty file", "", false},
      {"not JSON at all", QByteArray("\x00\xff\xfe garbage \x01", 14), false},
      {"total of the wrong type", doc(day(hours(24).constData()).replace("\"total\":7", "\"total\":\"7\"")), false},
      {"hours of the wrong type", doc(day("{\"0\":1}")), false},
      {"number beyond 64 bits", doc(day(hours(24).constData()).replace("\"total\":7", "\"total\":99999999999999999999999")), false},
      {"huge exponent", doc(day(hours(24).constData()).replace("\"peak\":44", "\"peak\":1e999")), false},
      {"key code that is not decimal", doc(day(hours(24).constData(), "{\"0x4\":7}")), false},
      {"missing member", doc(day(hours(24).constData()).replace("\"chars\":7,", "")), false},
      {"hours of 3 entries", doc(day(hours(3).constData())), true},
      {"hours of 300 entries", doc(day(hours(300).constData())), true},
      {"huge but valid counts", doc(day(hours(24).constData()).replace("\"total\":7", "\"total\":9223372036854775000")), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    ASSERT_TRUE(s.ok());
    platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
    writeFile(s.statsPath(), c.bytes);
    const auto before = StatsFile::decodeSaved(c.bytes);
    ASSERT_EQ(before.has_value(), c.readable);

    typeAndEnd(s, "fresh words ");

    const auto after = StatsFile::decodeSaved(readAll(s.statsPath()));
    ASSERT_TRUE(after) << "the new file does not decode";
    if (c.readable) {
      EXPECT_TRUE(aside(s.statsPath()).isEmpty());
      ASSERT_EQ(after->size(), 2u);
      EXPECT_EQ(after->at("2021-05-04"), before->at("2021-05-04")) << "the earlier day changed";
    } else {
      const QStringList set = aside(s.statsPath());
      ASSERT_EQ(set.size(), 1);
      EXPECT_EQ(readAll(s.dataDir() + "/" + set[0]), c.bytes) << "the unreadable file was not kept whole";
      ASSERT_EQ(after->size(), 1u);
    }
    const Day& today = std::prev(after->end())->second;
    EXPECT_EQ(today.words.count("fresh"), 1);
    EXPECT_EQ(today.words.count("words"), 1);
  }
}

// The journal beside stats.json (the days changed since stats.json was last
// written whole), damaged: set aside byte for byte, never silently dropped;
// stats.json's records are kept and new typing is counted on them.
TEST_F(DamagedFiles, DamagedJournals) {
  const QByteArray stats = doc(day(hours(24).constData()));
  const QByteArray goodJournal = "{\"days\":{\"2021-05-05\":" + day(hours(24).constData()) + "}}";
  const QByteArray damaged[] = {
      goodJournal.left(goodJournal.size() - 3),
      "",
      "{\"days\":{\"2021-05-05\":{\"total\":1}}}",
      QByteArray("\x00\x01 not json", 11),
      "{\"days\":{},\"added\":[1]}",
  };
  for (const QByteArray& bytes : damaged) {
    SCOPED_TRACE(bytes.toStdString());
    Session s;
    ASSERT_TRUE(s.ok());
    platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
    writeFile(s.statsPath(), stats);
    writeFile(s.statsPath() + ".journal", bytes);

    typeAndEnd(s, "fresh words ");

    const QStringList set = aside(s.statsPath() + ".journal");
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(readAll(s.dataDir() + "/" + set[0]), bytes) << "the damaged journal was not kept whole";
    EXPECT_TRUE(aside(s.statsPath()).isEmpty());
    EXPECT_FALSE(QFile::exists(s.statsPath() + ".journal")) << "quitting folds the journal";
    const auto after = StatsFile::decodeSaved(readAll(s.statsPath()));
    ASSERT_TRUE(after);
    ASSERT_EQ(after->size(), 2u);
    EXPECT_EQ(after->at("2021-05-04"), StatsFile::decodeSaved(stats)->at("2021-05-04"));
    EXPECT_EQ(std::prev(after->end())->second.words.count("fresh"), 1);
  }
}

// A journal left by a run that was killed: its records are read over
// stats.json's, and quitting folds them in.
TEST_F(DamagedFiles, AJournalLeftByAKilledRunIsReadBack) {
  Session s;
  ASSERT_TRUE(s.ok());
  platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
  writeFile(s.statsPath(), doc(day(hours(24).constData())));
  const QByteArray newer = day(hours(24).constData()).replace("\"kept\":3", "\"kept\":9");
  writeFile(s.statsPath() + ".journal", "{\"days\":{\"2021-05-04\":" + newer + "}}");

  typeAndEnd(s, "fresh ");

  EXPECT_FALSE(QFile::exists(s.statsPath() + ".journal"));
  const auto after = StatsFile::decodeSaved(readAll(s.statsPath()));
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), 2u);
  EXPECT_EQ(after->at("2021-05-04").words.count("kept"), 9);
}

TEST_F(DamagedFiles, OldLayoutIsFiledUnderTodayAndAddedTo) {
  Session s;
  ASSERT_TRUE(s.ok());
  platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
  const QByteArray old =
      "{\"keys\":{\"4\":1200},\"words\":{\"old\":40},\"total\":1200,\"wordCount\":240,"
      "\"sentences\":12,\"chars\":1100,\"activeSeconds\":600,\"peakWPM\":71.5}";
  writeFile(s.statsPath(), old);

  typeAndEnd(s, "new ");

  const auto after = StatsFile::decodeSaved(readAll(s.statsPath()));
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), 1u);
  const Day& today = after->begin()->second;
  EXPECT_EQ(today.total, 1200 + 4);
  EXPECT_EQ(today.wordCount, 241);
  EXPECT_EQ(today.words.count("old"), 40);
  EXPECT_EQ(today.words.count("new"), 1);
  EXPECT_EQ(today.peak >= 71.5, true);
  EXPECT_TRUE(aside(s.statsPath()).isEmpty());
}

// A statistics file the user may not read (another user's, or one whose
// mode denies it): the app cannot load it, so it sets it aside instead of
// writing over it, and counts on.
TEST_F(DamagedFiles, AFileTheUserMayNotReadIsSetAside) {
  Session s;
  ASSERT_TRUE(s.ok());
  platform::Defaults(s.defaultsPath()).setBool("autoTestOn", false);
  const QByteArray theirs = doc(day(hours(24).constData()));
  writeFile(s.statsPath(), theirs);
  if (::geteuid() == 0) {
    // Root reads everything: run the app as "nobody" on a file root owns.
    s.runAppAs(65534, 65534);
    ASSERT_EQ(::chown(QFile::encodeName(s.statsPath()).constData(), 0, 0), 0);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(s.statsPath()).constData(), 0), 0);

  typeAndEnd(s, "mine now ");

  const QStringList set = aside(s.statsPath());
  ASSERT_EQ(set.size(), 1);
  EXPECT_EQ(readAll(s.dataDir() + "/" + set[0]), theirs);
  const auto after = StatsFile::decodeSaved(readAll(s.statsPath()));
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), 1u);
  EXPECT_EQ(after->begin()->second.words.count("mine"), 1);
}

TEST_F(DamagedFiles, DefaultsAndResultList) {
  struct Case {
    const char* name;
    QByteArray defaults;
    bool readable;
  };
  const QByteArray badList = QByteArray("[{\"id\":1}]").toBase64();
  const Case cases[] = {
      {"truncated defaults", "{\"paused\":{\"bool\":fal", false},
      {"value without its type", "{\"refresh\":60}", false},
      {"an array", "[1,2,3]", false},
      {"unreadable result list", "{\"testResults\":{\"data\":\"" + badList + "\"}}", true},
      {"result list of another type", "{\"testResults\":{\"text\":\"[]\"},\"miniShortcut\":{\"text\":\"ctrl+t\"}}", true},
      {"settings of the wrong types", "{\"refresh\":{\"text\":\"60\"},\"testDuration\":{\"int\":\"-5\"},"
                                      "\"miniDuration\":{\"double\":\"1e308\"},\"autoTestWPM\":{\"int\":\"9223372036854775807\"},"
                                      "\"keyboardLayout\":{\"text\":\"\\u0000\"}}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    ASSERT_TRUE(s.ok());
    writeFile(s.defaultsPath(), c.defaults);

    typeAndEnd(s, "still counted ");

    EXPECT_EQ(s.onlyDay()["words"].toObject()["counted"].toInt(), 1);
    const QStringList set = aside(s.defaultsPath());
    if (c.readable) {
      // The app wrote its own keys beside the odd ones and dropped none.
      EXPECT_TRUE(set.isEmpty());
      const QString original = s.home() + "/original.json";
      writeFile(original, c.defaults);
      const platform::Defaults before(original), after(s.defaultsPath());
      for (const QString& key : QJsonDocument::fromJson(c.defaults).object().keys())
        EXPECT_TRUE(after.value(key) == before.value(key)) << key.toStdString() << ": "
                                                          << readAll(s.defaultsPath()).toStdString();
      EXPECT_TRUE(after.boolValue("didInit"));
    } else {
      ASSERT_EQ(set.size(), 1);
      EXPECT_EQ(readAll(s.configDir() + "/Velquist/" + set[0]), c.defaults);
      EXPECT_TRUE(platform::Defaults(s.defaultsPath()).boolValue("didInit"));
    }
  }
}

}  // namespace
