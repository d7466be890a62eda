#include "store/StatsFile.h"

#include "store/DayKey.h"
#include "support/TempDir.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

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

int modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : -1;
}

Day richDay() {
  Day d;
  d.keys = {{0, 12}, {56, 3}, {-7, 1}, {4, 9'000'000'000}};
  d.words.add("hello", 5);
  d.words.add("naïve", 2);
  d.words.add("日本語", 1);
  d.words.add("😀x", 4);
  d.words.add("quote\"back\\slash", 1);
  d.words.add(std::string_view("ctl\x01\t\n", 6), 1);
  d.words.add("huge", INT64_MAX);
  d.total = 9'000'000'016;
  d.wordCount = 13;
  d.sentences = 2;
  d.chars = 77;
  d.active = 1234.5678;
  d.peak = 87.125;
  for (int h = 0; h < 24; ++h) d.hours[h] = h * 3;
  return d;
}

// A valid day object with one member replaced (or removed when `value` is
// null), for the table of damaged documents.
QByteArray dayWith(const char* member, const char* value) {
  const std::pair<const char*, const char*> members[] = {
      {"keys", "{\"4\":2}"}, {"words", "{\"ab\":1}"}, {"total", "2"},  {"wordCount", "1"},
      {"sentences", "0"},    {"chars", "2"},          {"active", "1.5"}, {"peak", "40"},
      {"hours", "[0,0,0,0,0,0,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"}};
  QByteArray out = "{";
  bool first = true;
  for (const auto& [name, v] : members) {
    const bool replaced = member && std::string_view(member) == name;
    if (replaced && !value) continue;
    if (!first) out += ",";
    first = false;
    out += "\"" + QByteArray(name) + "\":" + QByteArray(replaced ? value : v);
  }
  return out + "}";
}

QByteArray docWith(const char* member, const char* value) {
  return "{\"days\":{\"2024-03-07\":" + dayWith(member, value) + "}}";
}

class StatsFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.path() + "/stats.json"; }
  QStringList asideFiles() const {
    return QDir(dir.path()).entryList({"stats.json.unreadable-*"},
                                      QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  }
};

}  // namespace

TEST(StatsFileCodec, RoundTripKeepsAllNineFields) {
  std::map<QString, Day> days;
  days[u"2024-03-07"_qs] = richDay();
  Day longHours = richDay();
  longHours.hours.push_back(99);  // kept past the 24th
  longHours.active = 12;
  days[u"2024-03-08"_qs] = longHours;
  days[u"2024-03-09"_qs] = Day();
  Day manyEscaped;  // escaped words that outgrow the encoder's buffer mid-list
  for (int i = 0; i < 200; ++i)
    manyEscaped.words.add(std::string(300, '"') + std::to_string(i) + (i % 2 ? "é" : "\x01"), i);
  days[u"2024-03-10"_qs] = manyEscaped;
  const QByteArray json = StatsFile::encode(days);
  ASSERT_FALSE(json.isEmpty());
  EXPECT_FALSE(json.contains('\n'));
  const auto back = StatsFile::decodeSaved(json);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, days);
  EXPECT_EQ(back->at(u"2024-03-08"_qs).hours.size(), 25u);
  EXPECT_EQ(back->at(u"2024-03-08"_qs).active, 12.0);
}

TEST(StatsFileCodec, DocumentTable) {
  struct Case {
    const char* name;
    QByteArray json;
    bool readable;
  };
  const Case cases[] = {
      {"empty days", "{\"days\":{}}", true},
      {"whitespace and unknown members", " {\"v\":[1,{\"x\":null}],\"days\" : {}, \"z\":1e999} ", true},
      {"unknown day member", docWith("extra", nullptr).replace("{\"keys\"", "{\"extra\":[true,false,\"s\"],\"keys\""), true},
      {"integral active", docWith("active", "12"), true},
      {"exponent peak", docWith("peak", "4.5e1"), true},
      {"signed key code", docWith("keys", "{\"-3\":1,\"+5\":2}"), true},
      {"min int64", docWith("total", "-9223372036854775808"), true},
      {"no days member", "{\"dayz\":{}}", false},
      {"days not an object", "{\"days\":[]}", false},
      {"letter key code", docWith("keys", "{\"a\":1}"), false},
      {"empty key code", docWith("keys", "{\"\":1}"), false},
      {"two signs", docWith("keys", "{\"+-5\":1}"), false},
      {"spaced key code", docWith("keys", "{\" 5\":1}"), false},
      {"fractional key code", docWith("keys", "{\"4.0\":1}"), false},
      {"key code beyond int64", docWith("keys", "{\"9223372036854775808\":1}"), false},
      {"count beyond int64", docWith("words", "{\"ab\":9223372036854775808}"), false},
      {"total beyond int64", docWith("total", "-9223372036854775809"), false},
      {"fractional total", docWith("total", "1.5"), false},
      {"text total", docWith("total", "\"3\""), false},
      {"null chars", docWith("chars", "null"), false},
      {"text active", docWith("active", "\"1\""), false},
      {"infinite active", docWith("active", "1e400"), false},
      {"hours object", docWith("hours", "{}"), false},
      {"hours of text", docWith("hours", "[\"1\"]"), false},
      {"keys array", docWith("keys", "[]"), false},
      {"leading zero", docWith("total", "012"), false},
      {"spaced counts", docWith("words", "{ \"ab\" : 1 ,\"cd\":2 , \"ef\" :3 }"), true},
      {"count of 19 digits", docWith("words", "{\"ab\":9223372036854775807}"), true},
      {"negative count", docWith("words", "{\"ab\":-2}"), true},
      {"count with a leading zero", docWith("words", "{\"ab\":01}"), false},
      {"fractional count", docWith("words", "{\"ab\":1.0}"), false},
      {"count with an exponent", docWith("words", "{\"ab\":1e3}"), false},
      {"count as text", docWith("words", "{\"ab\":\"1\"}"), false},
      {"missing count", docWith("words", "{\"ab\":}"), false},
      {"key count with a leading zero", docWith("keys", "{\"4\":02}"), false},
      {"trailing garbage", docWith(nullptr, nullptr) + "x", false},
      {"two documents", docWith(nullptr, nullptr) + "{}", false},
      {"bad escape", docWith("words", "{\"a\\qb\":1}"), false},
      {"lone high surrogate", docWith("words", "{\"\\ud83d\":1}"), false},
      {"lone low surrogate", docWith("words", "{\"\\ude00x\":1}"), false},
      {"invalid UTF-8", docWith("words", "{\"\xff\xfe\":1}"), false},
      {"overlong UTF-8", docWith("words", "{\"\xc0\xaf\":1}"), false},
      {"raw control character", docWith("words", "{\"a\x01\":1}"), false},
      {"deep nesting", "{\"x\":" + QByteArray(100000, '[') + ",\"days\":{}}", false},
      {"not JSON", "hello", false},
      {"empty file", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatsFile::decodeSaved(c.json).has_value(), c.readable) << c.name;
  }
}

TEST(StatsFileCodec, EveryMissingMemberFailsTheWholeDocument) {
  for (const char* member : {"keys", "words", "total", "wordCount", "sentences", "chars", "active",
                             "peak", "hours"}) {
    const QByteArray json = "{\"days\":{\"2024-03-06\":" + dayWith(nullptr, nullptr) +
                            ",\"2024-03-07\":" + dayWith(member, nullptr) + "}}";
    EXPECT_FALSE(StatsFile::decodeSaved(json)) << member;
  }
}

TEST(StatsFileCodec, ValuesAreReadAsWritten) {
  const auto days = StatsFile::decodeSaved(
      "{\"days\":{\"2024-03-07\":" +
      dayWith("words", "{\"\\u00e9t\\u00E9\":3,\"\\ud83d\\ude00\":2,\"a\\\"\\\\\\/\\n\":1}")
          .replace("\"keys\":{\"4\":2}", "\"keys\":{\"4\":2,\"56\":7}") +
      "}}");
  ASSERT_TRUE(days);
  const Day& d = days->at(u"2024-03-07"_qs);
  EXPECT_EQ(d.keys, (KeyPresses{{4, 2}, {56, 7}}));
  EXPECT_EQ(d.words.count("été"), 3);
  EXPECT_EQ(d.words.count("😀"), 2);
  EXPECT_EQ(d.words.count("a\"\\/\n"), 1);
  EXPECT_EQ(d.total, 2);
  EXPECT_EQ(d.active, 1.5);
  EXPECT_EQ(d.peak, 40.0);
  EXPECT_EQ(d.hours[9], 2);
}

// Most word and key members are read by a quick step; any other form of
// member by the general one, in the same object. Both read the same values,
// also for the members in a document's last bytes, where the quick step
// leaves off.
TEST(StatsFileCodec, CountsReadTheSameWhicheverStepReadsThem) {
  const struct {
    const char* json;  // a member of "words"
    const char* word;
    int64_t count;
  } members[] = {
      {"\"plain\":7", "plain", 7},
      {"\"zero\":0", "zero", 0},
      {"\"eighteen\":999999999999999999", "eighteen", 999'999'999'999'999'999},
      {"\"nineteen\":9223372036854775807", "nineteen", INT64_MAX},
      {"\"least\":-9223372036854775808", "least", INT64_MIN},
      {"\"spaced\" : 4", "spaced", 4},
      {"\"esc\\u00e9aped\":5", "escéaped", 5},
      {"\"\u00fcber\":6", "über", 6},
      {"\"a word of more than sixteen bytes\":8", "a word of more than sixteen bytes", 8},
      {"\"\":9", "", 9},
  };
  QByteArray words = "{";
  for (const auto& m : members) words += (words.size() > 1 ? "," : "") + QByteArray(m.json);
  words += "}";
  // Words first (then all the day's other members follow it) and last (the
  // document ends a few bytes after it).
  const QByteArray first = docWith("words", words.constData());
  QByteArray last = docWith("words", nullptr);
  last.insert(last.size() - 3, ",\"words\":" + words);
  for (const QByteArray& json : {first, last}) {
    const auto days = StatsFile::decodeSaved(json);
    ASSERT_TRUE(days) << json.constData();
    const Day& d = days->begin()->second;
    EXPECT_EQ(d.words.size(), std::size(members));
    for (const auto& m : members) EXPECT_EQ(d.words.count(m.word), m.count) << m.json;
  }
}

TEST(StatsFileCodec, ShortHoursArePaddedAndLongOnesKept) {
  struct Case { int stored; size_t read; };
  for (const Case c : {Case{0, 24}, Case{3, 24}, Case{24, 24}, Case{300, 300}}) {
    QByteArray hours = "[";
    for (int i = 0; i < c.stored; ++i) hours += (i ? ",1" : "1");
    hours += "]";
    const auto days = StatsFile::decodeSaved(docWith("hours", hours.constData()));
    ASSERT_TRUE(days) << c.stored;
    const Day& d = days->begin()->second;
    ASSERT_EQ(d.hours.size(), c.read);
    for (size_t i = 0; i < d.hours.size(); ++i)
      EXPECT_EQ(d.hours[i], static_cast<int>(i) < c.stored ? 1 : 0);
    Day sum = d;
    sum.add(d);  // a padded record takes part in sums
    EXPECT_EQ(sum.hours[0], c.stored > 0 ? 2 : 0);
  }
}

TEST(StatsFileCodec, NoPrefixOfADocumentDecodes) {
  std::map<QString, Day> days{{u"2024-03-07"_qs, richDay()}};
  const QByteArray json = StatsFile::encode(days);
  for (qsizetype n = 0; n < json.size(); ++n)
    ASSERT_FALSE(StatsFile::decodeSaved(json.left(n))) << n;
}

// A long history is decoded on several threads, its members cut into runs
// where a day member seems to start; a file is read so a section and a chunk
// at a time. Whatever falls at a cut, the result is the one of the plain
// single-threaded reading of the bytes: the same records, or none.
TEST(StatsFileCodec, ThreadedDecodingReadsAsTheSingleThreadedOne) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/stats.json";
  // 40 days; each day in turn may be `odd`, so that every cut meets it.
  const auto history = [](int oddAt, const QByteArray& odd, const char* comma = ",") {
    QByteArray doc = "{\"days\":{";
    for (int i = 0; i < 40; ++i) {
      if (i > 0) doc += comma;
      doc += "\"2024-01-" + QByteArray::number(10 + i) + "\":" + (i == oddAt ? odd : dayWith(nullptr, nullptr));
    }
    return doc + "}}";
  };
  const QByteArray plain = dayWith(nullptr, nullptr);
  const struct {
    const char* name;
    QByteArray odd;
    const char* comma;
    bool readable;
  } cases[] = {
      {"plain days", plain, ",", true},
      {"spaces around the members", plain, " , ", true},
      // `},"` and a digit inside a day: a cut there reads no run.
      {"an unknown member with a digit name after an object",
       dayWith("keys", "{\"4\":2},\"9\":{\"1\":[{}]},\"7\":{}"), ",", true},
      {"a word holding the text of a cut", dayWith("words", "{\"a},\\\"1\":1,\"},\\\"2\":2}"), ",", true},
      {"a damaged day", dayWith("hours", "[1,}"), ",", false},
      {"a day key given twice keeps the last record", plain + ",\"2024-01-10\":" + dayWith("total", "9"), ",", true},
      {"the days object closed early", plain + "},\"x\":{\"y\":", ",", false},
  };
  for (const auto& c : cases) {
    for (int oddAt = 0; oddAt < 40; ++oddAt) {
      const QByteArray json = history(oddAt, c.odd, c.comma);
      const auto single = StatsFile::decodeSaved(json);
      ASSERT_EQ(single.has_value(), c.readable) << c.name;
      for (int threads = 1; threads <= 8; ++threads)
        ASSERT_TRUE(StatsFile::decodeSaved(json, threads) == single)
            << c.name << ", at " << oddAt << ", threads " << threads;
      for (int threads : {1, 2, 3, 8}) {
        writeAll(path, json);  // a load sets an unreadable file aside
        const StatsFile::LoadResult file = StatsFile(path, threads).load(0);
        ASSERT_EQ(file.status, c.readable ? StatsFile::Loaded::current : StatsFile::Loaded::unreadable)
            << c.name << ", at " << oddAt << ", threads " << threads;
        ASSERT_TRUE(file.days == single.value_or(std::map<QString, Day>()))
            << c.name << ", at " << oddAt << ", threads " << threads;
      }
    }
  }
  const QByteArray own = StatsFile::encode({{"2024-03-07", richDay()}, {"2024-03-08", richDay()}});
  EXPECT_EQ(StatsFile::decodeSaved(own, 2)->at("2024-03-08"), richDay());
}

TEST(StatsFileCodec, NonFiniteNumbersCannotBeEncoded) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Day d;
    d.peak = bad;
    EXPECT_TRUE(StatsFile::encode({{u"2024-03-07"_qs, d}}).isEmpty());
  }
}

TEST_F(StatsFileTest, MissingFileLoadsEmpty) {
  StatsFile file(path());
  const auto r = file.load(1709769600);
  EXPECT_EQ(r.status, StatsFile::Loaded::missing);
  EXPECT_TRUE(r.days.empty());
}

TEST_F(StatsFileTest, SaveAndLoadRoundTripWithPrivateModes) {
  ::umask(0);  // the modes must not depend on the umask
  StatsFile file(path());
  std::map<QString, Day> days{{u"2024-03-07"_qs, richDay()}, {u"2024-03-08"_qs, Day()}};
  EXPECT_EQ(file.save(days), StatsFile::Saved::written);
  ::umask(022);
  EXPECT_EQ(modeOf(path()), 0600);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stats.json"});  // no temp left
  StatsFile again(path());
  const auto r = again.load(0);
  EXPECT_EQ(r.status, StatsFile::Loaded::current);
  EXPECT_EQ(r.days, days);
}

// A save streams its document a chunk at a time: the file is the same bytes
// as one encoding of the whole, across many chunk boundaries; a load reads
// it back across many chunks too.
TEST_F(StatsFileTest, StreamedSaveMatchesAFullEncodingAndLoadsBack) {
  StatsFile file(path());
  std::map<QString, Day> days;
  for (int d = 0; d < 1200; ++d) {
    Day day = richDay();
    for (int w = 0; w < 300; ++w) day.words.add("w" + std::to_string(d * 300 + w), w + 1);
    days[QDate(2020, 1, 1).addDays(d).toString(u"yyyy-MM-dd")] = day;
  }
  ASSERT_EQ(file.save(days), StatsFile::Saved::written);
  const QByteArray bytes = readAll(path());
  ASSERT_GT(bytes.size(), 4 << 20);
  EXPECT_EQ(bytes, StatsFile::encode(days));
  EXPECT_EQ(StatsFile::decodeSaved(bytes), days);
  const StatsFile::LoadResult loaded = file.load(0);
  EXPECT_EQ(loaded.status, StatsFile::Loaded::current);
  EXPECT_EQ(loaded.days, days);
}

// A day longer than what is read at a time, and sections whose first member
// starts far from where they were cut: every day is read whole.
TEST_F(StatsFileTest, ADayLongerThanAReadIsReadWhole) {
  std::map<QString, Day> days;
  for (int d = 0; d < 30; ++d) {
    Day day = richDay();
    const int words = d == 12 ? 150'000 : 20;  // day 12: about 2 MB of words
    for (int w = 0; w < words; ++w) day.words.add("long" + std::to_string(w), w % 7 + 1);
    days[QDate(2024, 1, 1).addDays(d).toString(u"yyyy-MM-dd")] = day;
  }
  ASSERT_EQ(StatsFile::write(path(), days), StatsFile::Saved::written);
  ASSERT_GT(QFileInfo(path()).size(), 2 << 20);
  for (int threads : {1, 2, 3, 5}) {
    const StatsFile::LoadResult r = StatsFile(path(), threads).load(0);
    EXPECT_EQ(r.status, StatsFile::Loaded::current) << threads;
    EXPECT_TRUE(r.days == days) << threads;
  }
}

// A file read ahead at launch is taken only while the path still names the
// file that was opened; whatever happened to it meanwhile, load() reads what
// is there now, and a damaged file is still set aside.
// A long history read ahead is cut into sections that its threads take in
// turn, and so does the load waiting for it, whichever comes first: the
// records are the same as read on one thread.
TEST_F(StatsFileTest, TheLoadHelpsDecodeWhatIsReadAhead) {
  std::map<QString, Day> days;
  for (int d = 0; d < 400; ++d) {
    Day day = richDay();
    for (int w = 0; w < 700; ++w) day.words.add("helped" + std::to_string((d * 31 + w * 7) % 5000), w % 4 + 1);
    days[QString::asprintf("2023-%02d-%02d", d / 28 + 1, d % 28 + 1)] = day;
  }
  ASSERT_EQ(StatsFile::write(path(), days), StatsFile::Saved::written);
  ASSERT_GT(QFileInfo(path()).size(), 4 << 20);  // several sections a thread
  const StatsFile::LoadResult alone = StatsFile(path(), 1).load(0);
  ASSERT_TRUE(alone.days == days);
  for (int i = 0; i < 4; ++i) {
    StatsFile::readAhead(path());
    const StatsFile::LoadResult helped = StatsFile(path()).load(0);
    EXPECT_EQ(helped.status, StatsFile::Loaded::current);
    EXPECT_TRUE(helped.days == days) << i;
  }
}

TEST_F(StatsFileTest, ARecordReadAheadIsTakenOnlyWhileItsFileIsStillThere) {
  const std::map<QString, Day> before{{u"2024-03-07"_qs, richDay()}};
  std::map<QString, Day> after = before;
  after[u"2024-03-08"_qs] = richDay();
  const QString other = dir.path() + "/other.json";
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    QString readAheadOf;
    StatsFile::Loaded status;
    std::map<QString, Day> days;
  };
  const Case cases[] = {
      {"unchanged", [] {}, path(), StatsFile::Loaded::current, before},
      {"replaced by a save", [&] { StatsFile::write(path(), after); }, path(), StatsFile::Loaded::current, after},
      {"written in place", [&] { writeAll(path(), StatsFile::encode(after)); }, path(),
       StatsFile::Loaded::current, after},
      {"removed", [&] { QFile::remove(path()); }, path(), StatsFile::Loaded::missing, {}},
      {"replaced by a damaged file", [&] { 
         writeAll(other, "{\"days\":");
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()), 0);
       },
       path(), StatsFile::Loaded::unreadable, {}},
      {"another file read ahead", [] {}, other, StatsFile::Loaded::current, before},
  };
  for (const Case& c : cases) {
    QFile::remove(other);
    ASSERT_EQ(StatsFile::write(path(), before), StatsFile::Saved::written);
    if (c.readAheadOf == other) StatsFile::write(other, after);
    StatsFile::readAhead(c.readAheadOf);
    c.meanwhile();
    StatsFile file(path());
    const auto r = file.load(0);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.days, c.days) << c.what;
  }
  // Found damaged or of the older layout when read ahead: taken as found,
  // and a damaged file set aside by the load.
  for (const QString& f : asideFiles()) QFile::remove(dir.path() + "/" + f);
  writeAll(path(), "{\"days\":");
  StatsFile::readAhead(path());
  StatsFile file(path());
  EXPECT_EQ(file.load(0).status, StatsFile::Loaded::unreadable);
  EXPECT_EQ(asideFiles().size(), 1);
  writeAll(path(), "{\"keys\":{\"4\":9},\"words\":{},\"total\":9,\"wordCount\":0,\"sentences\":0,"
                   "\"chars\":9,\"activeSeconds\":1,\"peakWPM\":2}");
  StatsFile::readAhead(path());
  const auto old = file.load(*daykey::startOf(u"2024-03-07"));
  EXPECT_EQ(old.status, StatsFile::Loaded::old);
  ASSERT_EQ(old.days.size(), 1u);
  EXPECT_EQ(old.days.at(u"2024-03-07"_qs).total, 9);
}

TEST_F(StatsFileTest, EncodingFailureWritesNothing) {
  StatsFile file(path());
  writeAll(path(), "{\"days\":{}}");
  Day bad;
  bad.active = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(file.save({{u"2024-03-07"_qs, bad}}), StatsFile::Saved::encodingFailed);
  EXPECT_EQ(readAll(path()), QByteArray("{\"days\":{}}"));
}

TEST_F(StatsFileTest, MissingFolderIsAWriteFailure) {
  StatsFile file(dir.path() + "/gone/stats.json");
  EXPECT_EQ(file.save({}), StatsFile::Saved::writeFailed);
}

TEST_F(StatsFileTest, OldLayoutIsFiledUnderTheDayOfLoading) {
  ScopedTimeZone tz("Europe/Berlin");
  const QByteArray old =
      "{\"keys\":{\"0\":700,\"56\":500},\"words\":{\"hi\":3},\"total\":1200,\"wordCount\":40,"
      "\"sentences\":2,\"chars\":800,\"activeSeconds\":600,\"peakWPM\":72.5}";
  writeAll(path(), old);
  StatsFile file(path());
  const auto r = file.load(*daykey::startOf(u"2024-03-07") + 3600);
  EXPECT_EQ(r.status, StatsFile::Loaded::old);
  ASSERT_EQ(r.days.size(), 1u);
  const Day& d = r.days.at(u"2024-03-07"_qs);
  EXPECT_EQ(d.total, 1200);
  EXPECT_EQ(d.keys.at(56), 500);
  EXPECT_EQ(d.words.count("hi"), 3);
  EXPECT_EQ(d.wordCount, 40);
  EXPECT_EQ(d.sentences, 2);
  EXPECT_EQ(d.chars, 800);
  EXPECT_EQ(d.active, 600.0);
  EXPECT_EQ(d.peak, 72.5);
  EXPECT_EQ(d.hours, std::vector<int64_t>(24, 0));
  EXPECT_EQ(readAll(path()), old);  // loading never rewrites

  // Quit before any change, start again the next day.
  const auto next = StatsFile(path()).load(*daykey::startOf(u"2024-03-08") + 60);
  ASSERT_EQ(next.days.size(), 1u);
  EXPECT_EQ(next.days.begin()->first, u"2024-03-08");
}

TEST_F(StatsFileTest, OldLayoutWithoutPressesOrMembersGivesNothing) {
  struct Case { QByteArray json; StatsFile::Loaded status; };
  const Case cases[] = {
      {"{\"keys\":{},\"words\":{},\"total\":0,\"wordCount\":0,\"sentences\":0,\"chars\":0,"
       "\"activeSeconds\":0,\"peakWPM\":0}", StatsFile::Loaded::old},
      {"{\"keys\":{},\"words\":{},\"total\":5,\"wordCount\":0,\"sentences\":0,\"chars\":0,"
       "\"activeSeconds\":0}", StatsFile::Loaded::unreadable},
      {"{\"keys\":{\"x\":1},\"words\":{},\"total\":5,\"wordCount\":0,\"sentences\":0,\"chars\":0,"
       "\"activeSeconds\":0,\"peakWPM\":0}", StatsFile::Loaded::unreadable},
  };
  for (const Case& c : cases) {
    writeAll(path(), c.json);
    const auto r = StatsFile(path()).load(1709769600);
    EXPECT_EQ(r.status, c.status) << c.json.constData();
    EXPECT_TRUE(r.days.empty());
  }
}

// What cannot be read as a document — damaged bytes, or no file at all (a
// FIFO that would block the open, a device that never ends, a folder, a
// sparse file of gigabytes) — is set aside by the load that finds it, as it
// was, without blocking or reading it whole; the next save writes a new file.
TEST_F(StatsFileTest, WhatCannotBeReadIsSetAsideByTheLoad) {
  struct Case {
    const char* name;
    std::function<void()> make;
    QByteArray bytes;  // kept aside as they were; none for what is no file
  };
  auto bytesCase = [this](const char* name, QByteArray bytes) {
    return Case{name, [this, bytes] { writeAll(path(), bytes); }, bytes};
  };
  const Case cases[] = {
      bytesCase("truncated", docWith(nullptr, nullptr).chopped(5)),
      bytesCase("wrong type", docWith("total", "\"12\"")),
      bytesCase("huge number", docWith("total", "99999999999999999999")),
      bytesCase("non-decimal key code", docWith("keys", "{\"shift\":1}")),
      bytesCase("garbage", QByteArray("\x00\x01\x02garbage", 10)),
      {"a FIFO", [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); }, {}},
      {"a link to /dev/zero", [this] { ASSERT_TRUE(QFile::link("/dev/zero", path())); }, {}},
      {"a folder", [this] { ASSERT_TRUE(QDir().mkpath(path() + "/inside")); }, {}},
      {"a sparse file of 2 GB", [this] {
         QFile f(path());
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         ASSERT_TRUE(f.resize(qint64{2} << 30));
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    c.make();
    const QFileInfo info(path());
    const bool wasLink = info.isSymLink(), wasDir = info.isDir();
    const qint64 size = info.size();
    StatsFile file(path());
    const auto r = file.load(1709769600);
    EXPECT_EQ(r.status, StatsFile::Loaded::unreadable);
    EXPECT_TRUE(r.days.empty());
    EXPECT_FALSE(QFileInfo::exists(path())) << "not set aside by the load";
    const QString aside = file.takeSetAside();
    EXPECT_TRUE(QRegularExpression("/stats\\.json\\.unreadable-\\d{8}-\\d{6}$").match(aside).hasMatch())
        << aside.toStdString();
    const QFileInfo kept(aside);
    EXPECT_EQ(kept.isSymLink(), wasLink);
    EXPECT_EQ(kept.isDir(), wasDir);
    EXPECT_EQ(kept.size(), size);
    if (!c.bytes.isNull()) {
      EXPECT_EQ(readAll(aside), c.bytes);
    }
    ASSERT_EQ(file.save({{u"2024-03-07"_qs, Day()}}), StatsFile::Saved::written);
    EXPECT_TRUE(StatsFile::decodeSaved(readAll(path())));
    EXPECT_TRUE(file.takeSetAside().isEmpty()) << "set aside once only";
    EXPECT_EQ(asideFiles().size(), 1);
  }
}

TEST_F(StatsFileTest, ASecondSetAsideInTheSameSecondKeepsBoth) {
  for (const QByteArray& bytes : {QByteArray("first"), QByteArray("second")}) {
    writeAll(path(), bytes);
    StatsFile file(path());
    file.load(0);
    ASSERT_EQ(file.save({}), StatsFile::Saved::written);
  }
  const QStringList aside = asideFiles();
  ASSERT_EQ(aside.size(), 2);
  QSet<QByteArray> contents;
  for (const QString& f : aside) contents.insert(readAll(dir.path() + "/" + f));
  EXPECT_EQ(contents, (QSet<QByteArray>{"first", "second"}));
}

// A save cut short by a kill leaves its temporary file behind; the next load
// removes those, and only those.
TEST_F(StatsFileTest, LoadRemovesTemporariesOfInterruptedSaves) {
  StatsFile file(path());
  ASSERT_EQ(file.save({{u"2024-03-07"_qs, richDay()}}), StatsFile::Saved::written);
  for (const char* name : {"stats.json.tmp-a1B2c3", "stats.json.tmp-XXXXXX", "stats.json.tmp-short",
                           "stats.json.unreadable-20240307-101010", "notes.tmp-a1B2c3"}) {
    QFile f(dir.path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  StatsFile again(path());
  EXPECT_EQ(again.load(0).status, StatsFile::Loaded::current);
  QStringList left = QDir(dir.path()).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, (QStringList{"notes.tmp-a1B2c3", "stats.json", "stats.json.tmp-short",
                               "stats.json.unreadable-20240307-101010"}));
}
