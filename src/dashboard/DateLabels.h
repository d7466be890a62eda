// DateLabels: the dates written under a chart's points, spaced so that no
// two labels ever overlap, whatever the chart's width.
//
// Every step-th point from the first carries a label, with the smallest step
// at which each label, centred under its point and moved inside the chart's
// [left, right], stays `gap` pixels clear of the next one. Narrow charts get
// fewer labels; one label always fits. Labels read "Mar 7" for days and
// "Mar 2024" for months, in the user's locale (ICU), and each is formatted
// only once it is needed: placing labels for a year of days formats a few
// dozen of them, not all. Positions are in pixels along the chart.
#pragma once

#include <QFontMetricsF>
#include <QString>

#include <vector>

class DateLabels {
 public:
  // The points' ids (seconds since the epoch of each day's or month's start).
  void setPoints(std::vector<double> ids, bool byMonth);

  // Where the points sit: point i's centre is first + i × pitch.
  struct Geometry {
    double first = 0;
    double pitch = 0;
    double left = 0;   // labels stay inside [left, right]
    double right = 0;
    double gap = 8;    // least room between two labels
  };
  // The labelled points, in order.
  std::vector<int> place(const Geometry& g, const QFontMetricsF& fm);

  // Formatted on first use, then kept.
  const QString& text(int i) const;
  int count() const { return int(ids_.size()); }

  // The left edge of a label `width` wide centred at `centre`, moved inside
  // [left, right] (to `left` when it is wider than that).
  static double labelLeft(double centre, double width, double left, double right);

 private:
  std::vector<double> ids_;
  bool byMonth_ = false;
  mutable std::vector<QString> texts_;  // empty until formatted
};
