#include "dashboard/Format.h"

#include "DashboardFixture.h"

#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>

TEST(FormatTest, GroupsCountsInTheLocale) {
  struct Case {
    const char* locale;
    int64_t n;
    const char* text;
  } cases[] = {
      {"en_US", 0, "0"},
      {"en_US", 999, "999"},
      {"en_US", 1234, "1,234"},
      {"en_US", 1234567, "1,234,567"},
      {"en_US", -9872, "-9,872"},
      {"de_DE", 1234567, "1.234.567"},
  };
  for (const Case& c : cases) {
    ScopedIcuLocale locale(c.locale);
    EXPECT_EQ(format::grouped(c.n), QString::fromUtf8(c.text)) << c.locale << " " << c.n;
  }
}

TEST(FormatTest, WholeNumbersAreCutTowardZeroInPlainDigits) {
  ScopedIcuLocale locale("de_DE");
  EXPECT_EQ(format::whole(63.9), "63");
  EXPECT_EQ(format::whole(0), "0");
  EXPECT_EQ(format::whole(-2.5), "-2");
  EXPECT_EQ(format::whole(12345.2), "12345");  // no grouping
}

TEST(FormatTest, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(format::roundHalfAway(2.5), 3);
  EXPECT_EQ(format::roundHalfAway(-2.5), -3);
  EXPECT_EQ(format::roundHalfAway(2.4999), 2);
  EXPECT_EQ(format::roundHalfAway(-0.4), 0);
}

TEST(FormatTest, ShareUsesAPointInEveryLocaleAndADashWithoutAWhole) {
  ScopedIcuLocale locale("de_DE");
  EXPECT_EQ(format::share(1, 3), "33.3%");
  EXPECT_EQ(format::share(2, 3), "66.7%");
  EXPECT_EQ(format::share(3, 3), "100.0%");
  EXPECT_EQ(format::share(1234, 9872), "12.5%");
  EXPECT_EQ(format::share(0, 0), QString::fromUtf8("\u2013"));
  EXPECT_EQ(format::share(5, 0.5), QString::fromUtf8("\u2013"));
}

// One decimal as printf's "%.1f" writes it in the C locale, whatever the
// process's numeric locale: ties of the binary value, negative zero, large
// and tiny values included.
TEST(FormatTest, OneDecimalIsPrintfsInTheCLocale) {
  const char* saved = setlocale(LC_NUMERIC, nullptr);
  const std::string restore = saved ? saved : "C";
  setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where present: a comma for printf
  for (double v : {0.0, 0.05, 0.15, 0.25, 2.25, 2.35, 99.95, 99.94999, 1.0 / 3, -0.04, -2.5,
                   1e20, 123456789.06, 5e-324}) {
    QByteArray want(64, '\0');
    want.resize(std::snprintf(want.data(), 64, "%.1f", v));
    if (want.contains(',')) want.replace(',', '.');
    EXPECT_EQ(format::oneDecimal(v), QString::fromLatin1(want)) << v;
  }
  setlocale(LC_NUMERIC, restore.c_str());
}

TEST(FormatTest, DatesFollowTheLocaleWhateverTheTimeZone) {
  ScopedTimeZone tz("Pacific/Kiritimati");
  {
    ScopedIcuLocale locale("en_US");
    EXPECT_EQ(format::date(QDate(2024, 3, 7), "EEEMMMd"), "Thu, Mar 7");
    EXPECT_EQ(format::date(QDate(2024, 3, 7), "MMMMy"), "March 2024");
  }
  ScopedIcuLocale locale("de_DE");
  EXPECT_EQ(format::date(QDate(2024, 3, 7), "MMMd"), "7. M\u00e4rz");
}
