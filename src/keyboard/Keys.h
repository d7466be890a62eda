// Keys: the constant key tables — the caps of both drawn keyboards, the
// display name of every key code, the ten groups by which key presses are
// summed, and the keys of each hand.
//
// Every table is built once, on first use (thread-safe), and never changes
// afterwards; name lookup, group classification and set membership are
// constant-time. Key codes are virtual key codes in macOS numbering.
#pragma once

#include "keyboard/KeyCap.h"

#include <QString>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Keys {

using KeySet = std::unordered_set<KeyCode>;

// The key groups, in the order they are listed.
enum class Group {
  letters,
  space,
  punctuation,
  numbers,
  delete_,
  enter,
  modifiers,
  navigation,
  function,
  numpad,
};

constexpr std::array<Group, 10> kAllGroups = {
    Group::letters, Group::space,     Group::punctuation, Group::numbers,
    Group::delete_, Group::enter,     Group::modifiers,   Group::navigation,
    Group::function, Group::numpad};

// The group's title, which is also its raw value ("Return & Tab", ...).
QString title(Group g);

// The caps of the two layouts in drawing order: 77 caps in 15 × 5.65 units,
// and 101 caps in 23 × 6.25 units.
const std::vector<KeyCap>& macbook();
const std::vector<KeyCap>& full();

// The four rows of the main block (each 15 units wide from x = 0), the first
// with its top edge at `top`.
std::vector<KeyCap> mainRows(double top);

// Display names of 102 key codes.
const std::unordered_map<KeyCode, QString>& names();
// names()[code] when present, else "Key <code>".
QString name(KeyCode code);
Group group(KeyCode code);

const KeySet& letters();  // A to Z (26 codes)
const KeySet& left();     // left half of the main block, left modifiers, fn, esc
const KeySet& right();    // right half of the main block, right modifiers

}  // namespace Keys
