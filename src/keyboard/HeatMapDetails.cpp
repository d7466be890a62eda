/*
 * Builds the texts of the details line and the hand split from the counts. detailsLeft picks one
 * of three forms: a hovered key's figures, the first five ranked keys, or the empty state. The
 * caller passes the ranking in so it is computed once per render. handSplitText formats what
 * handPercentages returns.
 */
#include "keyboard/HeatMapDetails.h"

#include "keyboard/Keys.h"
#include "platform/NumberText.h"

#include <QStringList>

#include <algorithm>

namespace heatmap {

QString groupedCount(int64_t n) { return platform::groupedInteger(n); }

std::vector<Segment> detailsLeft(std::optional<KeyCode> hovered,
                                 const KeyCounts& counts,
                                 const std::vector<KeyCode>& ranking) {
  if (hovered) {
    const KeyCode k = *hovered;
    std::vector<Segment> out{{Keys::name(k), TextStyle::semibold}};
    const int64_t n = count(counts, k);
    if (n == 0) {
      out.push_back({QStringLiteral("not pressed"), TextStyle::secondary});
      return out;
    }
    // total is at least 1, so the division is defined: 30 of 1,200 keystrokes gives 2.5%.
    const double share = static_cast<double>(n) / static_cast<double>(total(counts)) * 100;
    const auto pos = std::find(ranking.begin(), ranking.end(), k);
    // A key with presses below 1 is not ranked; it shows rank 0.
    const qsizetype rank = pos == ranking.end() ? 0 : (pos - ranking.begin()) + 1;
    // For example "1,234 presses · 2.5% of keystrokes · #3 of 40 keys", with the grouping that
    // platform::groupedInteger produces.
    out.push_back({groupedCount(n) + QStringLiteral(" presses · ") +
                       QString::asprintf("%.1f%%", share) +
                       QStringLiteral(" of keystrokes · #") + QString::number(rank) +
                       QStringLiteral(" of ") + QString::number(ranking.size()) +
                       QStringLiteral(" keys"),
                   TextStyle::secondary});
    return out;
  }
  if (ranking.empty())
    return {{QStringLiteral("No keystrokes yet."), TextStyle::tertiary}};
  QStringList names;
  // A ranking shorter than five lists every key it has.
  for (size_t i = 0; i < std::min<size_t>(5, ranking.size()); ++i)
    names << Keys::name(ranking[i]);
  return {{QStringLiteral("Most used:"), TextStyle::secondary},
          {names.join(QStringLiteral(", ")), TextStyle::medium},
          {QStringLiteral("· hover over a key for details"), TextStyle::tertiary}};
}

std::optional<QString> handSplitText(const KeyCounts& counts) {
  auto p = handPercentages(handSplit(counts));
  // handPercentages returns nothing when both hands' sums are below 1, and so does this.
  if (!p) return std::nullopt;
  return QStringLiteral("Left hand ") + QString::number(p->first) +
         QStringLiteral("% · Right hand ") + QString::number(p->second) +
         QStringLiteral("%");
}

}  // namespace heatmap
