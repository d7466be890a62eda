// HistoryGenerator: a deterministic, seeded five-year typing history for the
// benchmarks — the statistics a heavy typist leaves behind.
//
// Words come from a vocabulary of tens of thousands of distinct words with
// realistic lengths (mostly 4–10 letters, some non-ASCII), drawn by a
// Zipf-like law, so a day holds ~1,500 distinct words with mostly small counts
// and a few large ones. Every day also has its 60-odd key codes and 24 hours
// (each adding up to `total`), active time and peak speed. The same options
// give the same history on every run of the same day.
//
// By default the history ends today by the clock: five years of days up to
// yesterday, so the dashboard's Today, Week, Month and Year are full, and
// today's record already a full day (what it holds at the end of a working
// day, the largest journal a 5-second save writes).
#pragma once

#include "store/Day.h"
#include "store/DayKey.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>

namespace bench {

struct HistoryOptions {
  uint64_t seed = 20240307;
  int days = 1826;             // consecutive days ending on `lastDay`
  int vocabulary = 40000;      // distinct words to draw from
  int distinctPerDay = 1500;   // mean distinct words a day (±33%)
  QString lastDay = daykey::fromDate(QDate::currentDate());
};

std::map<QString, Day> generateHistory(const HistoryOptions& options = {});

// The last day of the default history (today).
inline QDate lastHistoryDay() { return *daykey::toDate(HistoryOptions{}.lastDay); }

}  // namespace bench
