/*
 * Tests platform::Defaults, a typed key–value store kept as a JSON file. Each test points
 * XDG_CONFIG_HOME at a fresh temporary directory, so domain paths and standard() resolve inside
 * it. The tests cover reads that see only values of their own type, exact persistence across
 * instances, a changed signal on every write, private permissions on the folder and file, reading
 * a whole domain, unreadable files being set aside at the first write, and the removal of leftover
 * temporaries by the app's instance only.
 */
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>

namespace {

// Returns only the permission bits of the path, or -1 when stat fails.
int modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : -1;
}

class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is restored in TearDown; qgetenv cannot tell unset from empty, so an empty old
    // value is restored as unset.
    old_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  }
  void TearDown() override {
    if (old_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", old_);
  }
  // The file that domain "Velquist" resolves to under the temporary directory.
  QString path() const { return dir.path() + "/Velquist/defaults.json"; }

  QTemporaryDir dir;
  QByteArray old_;
};

QByteArray allBytes() {
  QByteArray b;
  // Every byte value from 0 to 255, so binary data must round-trip byte for byte.
  for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
  return b;
}

}  // namespace

TEST_F(DefaultsTest, ReadsSeeOnlyTheirOwnType) {
  struct Case {
    const char* name;
    platform::DefaultsValue stored;
    bool isBool, isInteger, isText, isData;
  };
  const Case cases[] = {
      {"bool", true, true, false, false, false},
      {"integer", int64_t{60}, false, true, false, false},
      {"text 60", QString("60"), false, false, true, false},
      {"text true", QString("true"), false, false, true, false},
      {"double", 60.0, false, false, false, false},
      {"data", QByteArray("{}"), false, false, false, true},
      {"absent", std::monostate{}, false, false, false, false},
  };
  platform::Defaults d(path());
  for (const Case& c : cases) {
    // One key is overwritten each round, so each stored value replaces the previous value and its
    // type. Neither the double 60.0 nor the text "60" reads as an integer, and the text "true"
    // does not read as a bool.
    d.setValue("k", c.stored);
    EXPECT_EQ(d.boolean("k").has_value(), c.isBool) << c.name;
    EXPECT_EQ(d.integer("k").has_value(), c.isInteger) << c.name;
    EXPECT_EQ(d.text("k").has_value(), c.isText) << c.name;
    EXPECT_EQ(d.data("k").has_value(), c.isData) << c.name;
    // Index 0 of the variant is monostate, and storing it leaves the key absent.
    EXPECT_EQ(d.contains("k"), c.stored.index() != 0) << c.name;
    EXPECT_EQ(d.value("k"), c.stored) << c.name;
    // boolValue is false for absent keys and for values of any other type.
    EXPECT_EQ(d.boolValue("k"), c.isBool) << c.name;  // true only for the stored true
  }
  d.setBool("k", false);
  EXPECT_EQ(d.boolean("k"), false);
  d.remove("k");
  EXPECT_FALSE(d.contains("k"));
}

TEST_F(DefaultsTest, ValuesPersistExactlyAcrossInstances) {
  const std::pair<QString, platform::DefaultsValue> values[] = {
      {"b", true},
      {"i", int64_t{INT64_MAX}},
      {"n", int64_t{INT64_MIN}},
      {"d", 0.1},
      {"inf", std::numeric_limits<double>::infinity()},
      {"t", QString("60")},
      {"u", QString::fromUtf8("Ünïcode ⌃⌥T \"q\"")},
      {"data", allBytes()},
      {"empty", QByteArray()},
  };
  {
    // The inner scope ends the first instance before a second one opens the same file. Extremes
    // such as INT64_MIN, infinity, quotes, all 256 bytes and empty data must compare equal after
    // reading back.
    platform::Defaults d(path());
    for (const auto& [k, v] : values) d.setValue(k, v);
  }
  platform::Defaults again(path());
  for (const auto& [k, v] : values) EXPECT_EQ(again.value(k), v) << k.toStdString();
  EXPECT_EQ(again.integer("t"), std::nullopt);  // the text "60" stays text
}

TEST_F(DefaultsTest, EveryWriteSignalsItsKey) {
  platform::Defaults d(path());
  QSignalSpy spy(&d, &platform::Defaults::changed);
  d.setInteger("refresh", 5);
  d.setText("keyboardLayout", "full");
  // Removing a key also signals, with the removed key.
  d.remove("refresh");
  ASSERT_EQ(spy.size(), 3);
  EXPECT_EQ(spy[0][0].toString(), "refresh");
  EXPECT_EQ(spy[1][0].toString(), "keyboardLayout");
  EXPECT_EQ(spy[2][0].toString(), "refresh");
}

TEST_F(DefaultsTest, FolderAndFileArePrivate) {
  ::umask(0);
  platform::Defaults d(platform::Defaults::domainPath("Velquist"));
  d.setBool("paused", true);
  ::umask(022);
  EXPECT_EQ(d.filePath(), path());
  EXPECT_EQ(modeOf(dir.path() + "/Velquist"), 0700);
  EXPECT_EQ(modeOf(path()), 0600);
  // Only defaults.json remains, with no temporary left behind by the write.
  EXPECT_EQ(QDir(dir.path() + "/Velquist").entryList(QDir::Files), QStringList{"defaults.json"});
}

TEST_F(DefaultsTest, ReadDomainReadsAnotherDomainWhole) {
  // A domain that was never written yields nothing; after writes it yields every key with its
  // type.
  EXPECT_FALSE(platform::Defaults::readDomain("Earlier"));
  {
    platform::Defaults earlier(platform::Defaults::domainPath("Earlier"));
    earlier.setInteger("testDuration", 30);
    earlier.setData("miniShortcut", "{\"code\":17}");
  }
  const auto values = platform::Defaults::readDomain("Earlier");
  ASSERT_TRUE(values);
  EXPECT_EQ(values->size(), 2u);
  EXPECT_EQ(values->at("testDuration"), platform::DefaultsValue(int64_t{30}));
  EXPECT_EQ(values->at("miniShortcut"), platform::DefaultsValue(QByteArray("{\"code\":17}")));
}

// What cannot be read as a domain is read as an empty one and set aside, as
// it was, before the first write: bytes that do not decode, a file over the
// cap (valid JSON padded with spaces, made sparse so the test stays cheap:
// not decoded at all), or no file at all — a FIFO, which would block the
// open, a link to a device that never ends, a folder.
TEST_F(DefaultsTest, UnreadableFileIsSetAsideBeforeTheFirstWriteAndSaysWhere) {
  const struct {
    const char* name;
    QByteArray bytes;
    // When nonzero, the file is resized to this length, one byte past kLargestFile.
    qint64 paddedTo;
    std::function<void(const QString&)> make;  // instead of bytes
  } cases[] = {
      {"not json", "not json", 0, {}},
      {"a mistyped integer", "{\"k\":{\"int\":\"x\"}}", 0, {}},
      {"a value without its type", "{\"k\":true}", 0, {}},
      {"an array", "[1]", 0, {}},
      {"over the cap", "{\"k\":{\"bool\":true}}", platform::Defaults::kLargestFile + 1, {}},
      {"a FIFO", {}, 0,
       [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
      {"a link to /dev/zero", {}, 0, [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }},
      {"a folder", {}, 0, [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so exactly one set-aside entry is expected.
    QDir(dir.path() + "/Velquist").removeRecursively();
    QDir().mkpath(dir.path() + "/Velquist");
    if (c.make) {
      c.make(path());
    } else {
      QFile f(path());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
      if (c.paddedTo) {
        ASSERT_TRUE(f.resize(c.paddedTo));
      }
    }
    platform::Defaults d(path());
    // The spy is attached after construction, so the one signal it counts comes from the write
    // below.
    QSignalSpy told(&d, &platform::Defaults::fileSetAside);
    // Even the over-cap file, which holds k, reads as empty.
    EXPECT_FALSE(d.contains("k"));
    d.setBool("paused", true);
    const QStringList aside = QDir(dir.path() + "/Velquist")
                                  .entryList({"defaults.json.unreadable-*"},
                                             QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    const QString kept = dir.path() + "/Velquist/" + aside[0];
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toString(), kept);
    if (!c.make) {
      // The file is set aside unchanged: its size matches the padded length or the raw bytes, and
      // unpadded bytes match exactly.
      EXPECT_EQ(QFileInfo(kept).size(), c.paddedTo ? c.paddedTo : c.bytes.size());
      if (!c.paddedTo) {
        QFile k(kept);
        ASSERT_TRUE(k.open(QIODevice::ReadOnly));
        EXPECT_EQ(k.readAll(), c.bytes);
      }
    }
    d.setBool("paused", false);
    EXPECT_EQ(told.size(), 1) << "a later write sets nothing aside";
    EXPECT_EQ(platform::Defaults(path()).boolean("paused"), false);
  }
}

// A temporary file beside the domain is a write under way in the app, or one
// that a kill cut short. Only the app's own instance, opened once per
// process, removes them: another reader (a test, a tool) that did so would
// make the app's write under way fail.
TEST_F(DefaultsTest, OnlyTheAppsOwnInstanceRemovesTemporariesOfInterruptedWrites) {
  // Stores refresh = 600, then creates an empty file named like a write's temporary.
  platform::Defaults(path()).setInteger("refresh", 600);
  QFile temporary(path() + ".tmp-Q1w2E3");
  ASSERT_TRUE(temporary.open(QIODevice::WriteOnly));
  temporary.close();

  // A plain reader sees the value but must leave the temporary in place.
  const platform::Defaults reader(path());
  EXPECT_EQ(reader.integer("refresh"), 600);
  EXPECT_TRUE(temporary.exists()) << "another reader removed a write under way";

  ASSERT_EQ(platform::Defaults::domainPath("Velquist"), path());
  // standard() is the instance for domain "Velquist"; opening it removes the temporary, leaving
  // only defaults.json.
  EXPECT_EQ(platform::Defaults::standard().integer("refresh"), 600);
  EXPECT_EQ(QDir(dir.path() + "/Velquist").entryList(QDir::Files), QStringList{"defaults.json"});
}
