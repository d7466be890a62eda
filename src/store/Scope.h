// Scope: which days a view aggregates. `day` carries one day key; week, month
// and year are rolling windows of 7, 30 and 365 days ending today.
// Page: the dashboard page. Pt: one chart point (a day or a calendar month).
#pragma once

#include "store/Day.h"

#include <QString>

struct Scope {
  enum class Kind { day, today, yesterday, week, month, year, all };
  Kind kind = Kind::today;
  QString key;  // only for Kind::day

  static Scope day(const QString& k) { return {Kind::day, k}; }
  static Scope of(Kind k) { return {k, {}}; }
  bool operator==(const Scope& o) const { return kind == o.kind && key == o.key; }
};

enum class Page { overview, analytics, speed, settings };

struct Pt {
  double id = 0;  // start of the day or of the month, seconds since 1970
  Day day;        // that day's record, or the month's sum
};
