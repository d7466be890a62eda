// OverviewText: every text of the Overview page as a plain function of the
// period's aggregate (and, for today, yesterday's aggregate).
#pragma once

#include "store/Day.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The note comparing today's value with yesterday's: present only when there
// is a previous value above 0. p = (current − previous) / previous × 100
// rounded half away from zero; "+" precedes p ≥ 0: "+3% vs yesterday",
// "-100% vs yesterday".
std::optional<QString> comparisonNote(int64_t current,
                                      std::optional<int64_t> previous);

// The four tiles of the statistics row.
struct TileText {
  QString value;
  std::optional<QString> note;
};
struct OverviewTiles {
  TileText words, keystrokes, speed, active;
};
// `previous` is yesterday's aggregate when the period is today, else null.
OverviewTiles overviewTiles(const Day& aggregate, const Day* previous);

// The detail of a selected hour: the hour clamped to 0…23, e.g.
// "9:00–10:00 · 1,234 keys · 12.5%"; the share is "–" without presses.
QString hourDetail(int selected, const std::vector<int64_t>& hours);
