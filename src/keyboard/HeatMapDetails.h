// HeatMapDetails: the texts of the heat map — the tooltip count, the left
// part of the details line (hovered key, most used keys, or the empty state)
// and the hand split. Each styled run of the line is one segment; the view
// lays segments out side by side, 8 points apart.
#pragma once

#include "keyboard/HeatMapGeometry.h"

#include <QString>

#include <optional>
#include <vector>

namespace heatmap {

enum class TextStyle { semibold, medium, secondary, tertiary };

struct Segment {
  QString text;
  TextStyle style;
  bool operator==(const Segment&) const = default;
};

// A count with the digit grouping of ICU's default locale (the user's):
// "1,234" in en_US.
QString groupedCount(int64_t n);

// The left part of the details line:
// - a hovered key: its name, then "n presses · p% of keystrokes · #r of k
//   keys" or "not pressed";
// - else, with presses: "Most used:", the names of the first five ranked
//   keys, "· hover over a key for details";
// - else "No keystrokes yet.".
// `ranking` is ranking(counts), passed in so a render computes it once.
std::vector<Segment> detailsLeft(std::optional<KeyCode> hovered,
                                 const KeyCounts& counts,
                                 const std::vector<KeyCode>& ranking);

// "Left hand 51% · Right hand 50%"; nothing when neither hand pressed a key.
std::optional<QString> handSplitText(const KeyCounts& counts);

}  // namespace heatmap
