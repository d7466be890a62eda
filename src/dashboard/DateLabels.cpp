#include "dashboard/DateLabels.h"

#include "dashboard/Format.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

void DateLabels::setPoints(std::vector<double> ids, bool byMonth) {
  if (ids == ids_ && byMonth == byMonth_) return;
  ids_ = std::move(ids);
  byMonth_ = byMonth;
  texts_.assign(ids_.size(), QString());
}

const QString& DateLabels::text(int i) const {
  QString& t = texts_[size_t(i)];
  if (t.isEmpty()) {
    const QDate d = QDateTime::fromSecsSinceEpoch(int64_t(std::floor(ids_[size_t(i)]))).date();
    t = format::date(d, byMonth_ ? "MMMy" : "MMMd");
  }
  return t;
}

double DateLabels::labelLeft(double centre, double width, double left, double right) {
  return std::max(left, std::min(centre - width / 2, right - width));
}

std::vector<int> DateLabels::place(const Geometry& g, const QFontMetricsF& fm) {
  const int n = count();
  if (n == 0) return {};
  auto width = [&](int i) { return fm.horizontalAdvance(text(i)); };
  // A first guess from the first label's width, then the smallest step from
  // there at which every neighbour is clear.
  int step = 1;
  if (g.pitch > 0) step = std::max(1, int(std::ceil((width(0) + g.gap) / g.pitch)));
  for (;; ++step) {
    std::vector<int> picked;
    double end = -1e300;  // right edge of the last label so far
    bool clear = true;
    for (int i = 0; i < n && clear; i += step) {
      const double w = width(i);
      const double x = labelLeft(g.first + i * g.pitch, w, g.left, g.right);
      clear = picked.empty() || x >= end + g.gap;
      picked.push_back(i);
      end = x + w;
    }
    if (clear) return picked;  // at the latest with one label (step ≥ n)
  }
}
