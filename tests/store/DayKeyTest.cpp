#include "store/DayKey.h"

#include "support/TempDir.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

TEST(DayKey, FiveMinutesPastMidnightIsThatDayInEveryZoneAndLocale) {
  const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Kolkata", "Pacific/Kiritimati",
                         "UTC"};
  const char* locales[] = {"ar_EG", "hi_IN", "th_TH", "de_DE", "C"};
  const QLocale before;
  for (const char* zone : zones) {
    ScopedTimeZone tz(zone);
    const std::optional<double> midnight = daykey::startOf(u"2024-03-07");
    ASSERT_TRUE(midnight) << zone;
    for (const char* name : locales) {
      QLocale::setDefault(QLocale(QString::fromLatin1(name)));
      std::setlocale(LC_ALL, (std::string(name) + ".UTF-8").c_str());
      EXPECT_EQ(daykey::at(*midnight + 300), u"2024-03-07") << zone << " " << name;
      EXPECT_EQ(daykey::at(*midnight - 1), u"2024-03-06") << zone << " " << name;
    }
  }
  QLocale::setDefault(before);
  std::setlocale(LC_ALL, "C");
}

TEST(DayKey, StartOfIsLocalMidnight) {
  ScopedTimeZone tz("Europe/Berlin");
  EXPECT_EQ(daykey::startOf(u"2024-03-07"), 1709766000.0);  // 2024-03-06T23:00:00Z
  EXPECT_EQ(daykey::startOf(u"2024-07-01"), 1719784800.0);  // summer time: 22:00Z the day before
  EXPECT_EQ(daykey::fromDate(QDate(2024, 3, 7)), u"2024-03-07");
  {
    ScopedTimeZone chile("America/Santiago");  // clocks jump from 00:00 to 01:00
    const double start = *daykey::startOf(u"2024-09-08");
    EXPECT_EQ(start, 1725768000.0);  // 01:00 local, the day's first moment
    EXPECT_EQ(daykey::at(start), u"2024-09-08");
    EXPECT_EQ(daykey::at(start - 1), u"2024-09-07");
  }
  EXPECT_EQ(daykey::fromDate(QDate(987, 12, 1)), u"0987-12-01");
}

TEST(DayKey, OnlyTheStrictFormParses) {
  struct Case { const char16_t* text; bool ok; };
  const Case cases[] = {
      {u"2024-03-07", true},   {u"2024-02-29", true},   {u"2024-3-7", false},
      {u"07.03.2024", false},  {u"2023-02-29", false},  {u"2024-13-01", false},
      {u"2024-00-10", false},  {u"", false},            {u"2024-03-07 ", false},
      {u" 2024-03-07", false}, {u"2024/03/07", false},  {u"+024-03-07", false},
      {u"２０２４-03-07", false}, {u"٢٠٢٤-٠٣-٠٧", false}, {u"0000-01-01", false},
  };
  for (const Case& c : cases) {
    const std::optional<QDate> d = daykey::toDate(QStringView(c.text));
    EXPECT_EQ(d.has_value(), c.ok) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(daykey::startOf(QStringView(c.text)).has_value(), c.ok);
  }
  EXPECT_EQ(daykey::toDate(u"2024-03-07"), QDate(2024, 3, 7));
}

// The next day starts at its own first moment: after a day of 23 or 25
// hours, and where a day's midnight does not exist.
TEST(DayKey, TheNextDayStartsAtItsFirstMoment) {
  const struct {
    const char* zone;
    double now;
    double next;
  } cases[] = {
      {"UTC", 1709805600.0, 1709856000.0},             // 03-07 10:00 → 03-08 00:00
      {"UTC", 1709769600.0, 1709856000.0},             // at midnight: the next one
      {"UTC", 1709855999.5, 1709856000.0},             // half a second before it
      {"Europe/Berlin", 1711841400.0, 1711922400.0},   // 03-31 00:30, a day of 23 h
      {"Europe/Berlin", 1729989000.0, 1730070000.0},   // 10-27 02:30 (the first), a day of 25 h
      {"America/Santiago", 1725764400.0, 1725768000.0},  // 09-07 23:00; 09-08 starts at 01:00
      {"Asia/Kolkata", 1709836199.0, 1709836200.0},    // 23:59:59 at +05:30
  };
  for (const auto& c : cases) {
    ScopedTimeZone tz(c.zone);
    EXPECT_EQ(daykey::startOfNextDay(c.now), c.next) << c.zone << " " << c.now;
  }
}
