/*
 * Checks migrateDefaults, which copies settings once from an earlier defaults domain into the
 * current Defaults store. The reader is injected: the fake counts reads, records the domain name
 * asked for, and returns a prepared map or nothing. The last test passes the real
 * Defaults::readDomain with XDG_CONFIG_HOME pointed at the temporary folder. Together the tests
 * fix these rules: keys already set win, copied values keep their type, the migratedDefaults flag
 * stops any second run, and a store with the earlier domain's own name is left alone.
 */
#include "app/Migration.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::DefaultsValue;
using Domain = std::map<QString, DefaultsValue>;

// Counts reads of the earlier domain and serves `domain` (none: it does not
// exist).
struct FakeReader {
  std::optional<Domain> domain;
  int reads = 0;
  QString readName;
  // The returned lambda captures this, so the FakeReader must outlive every call of it. Each test
  // keeps the fake on its stack for the whole test.
  DomainReader reader() {
    return [this](const QString& name) {
      ++reads;
      readName = name;
      return domain;
    };
  }
};

class MigrationTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  // Members are built in declaration order, so tmp exists before this path is formed from it.
  platform::Defaults defaults{tmp.path() + "/Velquist/defaults.json"};
};

TEST_F(MigrationTest, CopiesOnlyAbsentKeysWithTheirTypesAndSetsTheFlag) {
  // These two keys are set before migrating, so the earlier values 600 and true are not copied,
  // and 30 and false remain.
  defaults.setInteger("refresh", 30);
  defaults.setBool("paused", false);
  FakeReader earlier;
  earlier.domain = Domain{
      {"refresh", DefaultsValue(int64_t{600})},
      {"paused", DefaultsValue(true)},
      {"menuShowsWPM", DefaultsValue(true)},
      {"testResults", DefaultsValue(QByteArray("[{\"x\":1}]"))},
      {"keyboardLayout", DefaultsValue(QString("full"))},
      {"testDuration", DefaultsValue(QString("60"))},  // copied as text, not integer
  };
  migrateDefaults(defaults, "Velquist", earlier.reader());

  EXPECT_EQ(earlier.reads, 1);
  // The name asked for differs from the store name passed in only by letter case.
  EXPECT_EQ(earlier.readName, "velquist");
  EXPECT_TRUE(defaults.boolValue("migratedDefaults"));
  EXPECT_EQ(defaults.integer("refresh"), 30);
  EXPECT_EQ(defaults.boolean("paused"), false);
  EXPECT_EQ(defaults.boolean("menuShowsWPM"), true);
  EXPECT_EQ(defaults.data("testResults"), QByteArray("[{\"x\":1}]"));
  EXPECT_EQ(defaults.text("keyboardLayout"), "full");
  EXPECT_EQ(defaults.text("testDuration"), "60");
  EXPECT_EQ(defaults.integer("testDuration"), std::nullopt);

  // Persisted: a fresh reader of the same file sees the copied values.
  platform::Defaults reread(defaults.filePath());
  EXPECT_EQ(reread.boolean("menuShowsWPM"), true);
}

TEST_F(MigrationTest, RunsOnceEvenWithoutAnEarlierDomain) {
  FakeReader earlier;  // no such domain
  migrateDefaults(defaults, "Velquist", earlier.reader());
  EXPECT_EQ(earlier.reads, 1);
  EXPECT_TRUE(defaults.boolValue("migratedDefaults"));

  earlier.domain = Domain{{"paused", DefaultsValue(true)}};
  migrateDefaults(defaults, "Velquist", earlier.reader());
  EXPECT_EQ(earlier.reads, 1);  // the second launch does not look again
  EXPECT_FALSE(defaults.contains("paused"));
}

// When the store's own name equals the earlier domain's, migration neither reads nor sets the
// flag. Running the earlier build therefore changes nothing.
TEST_F(MigrationTest, TheEarlierBuildItselfCopiesNothingAndLeavesTheFlagUnset) {
  FakeReader earlier;
  earlier.domain = Domain{{"paused", DefaultsValue(true)}};
  migrateDefaults(defaults, "velquist", earlier.reader());
  EXPECT_EQ(earlier.reads, 0);
  EXPECT_FALSE(defaults.contains("migratedDefaults"));
  EXPECT_FALSE(defaults.contains("paused"));
}

TEST_F(MigrationTest, ReadsTheEarlierDomainFromItsFileUnderXdgConfigHome) {
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
  {
    platform::Defaults earlier(platform::Defaults::domainPath("velquist"));
    earlier.setInteger("autoTestWPM", 80);
    earlier.setBool("paused", true);
  }
  platform::Defaults standard(platform::Defaults::domainPath("Velquist"));
  migrateDefaults(standard, "Velquist", &platform::Defaults::readDomain);
  EXPECT_EQ(standard.integer("autoTestWPM"), 80);
  EXPECT_EQ(standard.boolean("paused"), true);
  // The earlier domain is left as it was.
  const auto earlier = platform::Defaults::readDomain("velquist");
  ASSERT_TRUE(earlier.has_value());
  EXPECT_EQ(earlier->size(), 2u);
  // Restores or removes XDG_CONFIG_HOME so the following tests start from the environment they
  // expect.
  if (old.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", old);
}

}  // namespace
