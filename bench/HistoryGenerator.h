// HistoryGenerator: a deterministic, seeded five-year typing history for the
// benchmarks — the statistics a heavy typist leaves behind.
//
// Words come from a vocabulary of tens of thousands of distinct words with
// realistic lengths (mostly 4–10 letters, some non-ASCII), drawn by a
// Zipf-like law, so a day holds ~1,500 distinct words with mostly small counts
// and a few large ones. Every day also has its 60-odd key codes and 24 hours
// (each adding up to `total`), active time and peak speed. The same options
// give the same history on every run.
#pragma once

#include "store/Day.h"

#include <QString>

#include <cstdint>
#include <map>

namespace bench {

struct HistoryOptions {
  uint64_t seed = 20240307;
  int days = 1825;             // consecutive days ending on `lastDay`
  int vocabulary = 40000;      // distinct words to draw from
  int distinctPerDay = 1500;   // mean distinct words a day (±33%)
  QString lastDay = QStringLiteral("2024-12-31");
};

std::map<QString, Day> generateHistory(const HistoryOptions& options = {});

}  // namespace bench
