/*
 * Builds the key tables once and answers lookups on them. placeRow lays out one row left to right,
 * and mainRows gives both keyboards the same four-row main block at a chosen height. buildMacbook
 * and buildFull add a top row, a bottom row and their extra blocks around that block. buildNames
 * takes display names from both layouts' cap labels, then overrides symbols, blanks and repeated
 * labels. group and the hand sets classify a code without consulting the layouts.
 */
#include "keyboard/Keys.h"

namespace Keys {
namespace {

// One key of a row: its code, cap label and width in key units; placeRow supplies its position and
// height.
struct RowKey {
  KeyCode code;
  const char* label;  // UTF-8
  double w = 1;
};

// Places keys side by side: each starts where the previous one ends.
void placeRow(std::vector<KeyCap>& out, double x, double y, double h,
              std::initializer_list<RowKey> keys) {
  for (const RowKey& k : keys) {
    out.push_back({k.code, QString::fromUtf8(k.label), x, y, k.w, h});
    // Widths accumulate, so a row ends at its start plus the sum of its widths; the macbook top
    // row ends at 1.5 + 12 × 1.125 = 15, the main block's width.
    x += k.w;
  }
}

constexpr RowKey kF1toF4[] = {{122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}};
constexpr RowKey kF5toF8[] = {{96, "F5"}, {97, "F6"}, {98, "F7"}, {100, "F8"}};
constexpr RowKey kF9toF12[] = {{101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"}};

std::vector<KeyCap> buildMacbook() {
  std::vector<KeyCap> caps;
  constexpr double fw = 1.125;
  placeRow(caps, 0, 0, 0.65,
           {{53, "esc", 1.5},
            {122, "F1", fw}, {120, "F2", fw}, {99, "F3", fw}, {118, "F4", fw},
            {96, "F5", fw}, {97, "F6", fw}, {98, "F7", fw}, {100, "F8", fw},
            {101, "F9", fw}, {109, "F10", fw}, {103, "F11", fw}, {111, "F12", fw}});
  // The main block sits right under the 0.65-high top row, so its rows fill 0.65 to 4.65.
  std::vector<KeyCap> rows = mainRows(0.65);
  caps.insert(caps.end(), rows.begin(), rows.end());
  // These widths sum to 12, leaving x = 12 to 15 for the arrows; at height 1 the row ends at 5.65,
  // the layout's height.
  placeRow(caps, 0, 4.65, 1,
           {{63, "fn"}, {59, "⌃"}, {58, "⌥"}, {55, "⌘", 1.25}, {49, "", 5.5},
            {54, "⌘", 1.25}, {61, "⌥"}});
  // The arrows are half height: left, down and right share the row's lower half at x = 12, 13 and
  // 14, and up sits above down.
  caps.push_back({123, "←", 12, 5.15, 1, 0.5});
  caps.push_back({126, "↑", 13, 4.65, 1, 0.5});
  caps.push_back({125, "↓", 13, 5.15, 1, 0.5});
  caps.push_back({124, "→", 14, 5.15, 1, 0.5});
  return caps;
}

std::vector<KeyCap> buildFull() {
  std::vector<KeyCap> caps;
  caps.push_back({53, "esc", 0, 0, 1, 1});
  // Places four one-unit F-keys from x; groups at 2, 6.5 and 11 leave gaps and end at 15.
  auto fkeys = [&](double x, const RowKey (&keys)[4]) {
    for (const RowKey& k : keys) {
      caps.push_back({k.code, QString::fromUtf8(k.label), x, 0, 1, 1});
      x += 1;
    }
  };
  fkeys(2, kF1toF4);
  fkeys(6.5, kF5toF8);
  fkeys(11, kF9toF12);
  // Starting at 1.25 leaves a quarter-unit gap under the function row; the bottom row then runs
  // from 5.25 to 6.25.
  std::vector<KeyCap> rows = mainRows(1.25);
  caps.insert(caps.end(), rows.begin(), rows.end());
  placeRow(caps, 0, 5.25, 1,
           {{59, "⌃", 1.5}, {58, "⌥", 1.25}, {55, "⌘", 1.5}, {49, "", 6.5},
            {54, "⌘", 1.5}, {61, "⌥", 1.25}, {62, "⌃", 1.5}});
  // Navigation block.
  placeRow(caps, 15.5, 1.25, 1, {{114, "help"}, {115, "home"}, {116, "pg↑"}});
  placeRow(caps, 15.5, 2.25, 1, {{117, "⌦"}, {119, "end"}, {121, "pg↓"}});
  placeRow(caps, 16.5, 4.25, 1, {{126, "↑"}});
  placeRow(caps, 15.5, 5.25, 1, {{123, "←"}, {125, "↓"}, {124, "→"}});
  // Number pad.
  placeRow(caps, 19, 1.25, 1, {{71, "clr"}, {81, "="}, {75, "/"}, {67, "*"}});
  placeRow(caps, 19, 2.25, 1, {{89, "7"}, {91, "8"}, {92, "9"}, {78, "-"}});
  placeRow(caps, 19, 3.25, 1, {{86, "4"}, {87, "5"}, {88, "6"}, {69, "+"}});
  placeRow(caps, 19, 4.25, 1, {{83, "1"}, {84, "2"}, {85, "3"}});
  // Enter fills the pad's last column across its two lower rows, and 0 is two columns wide.
  caps.push_back({76, "⏎", 22, 4.25, 1, 2});
  caps.push_back({82, "0", 19, 5.25, 2, 1});
  caps.push_back({65, ".", 21, 5.25, 1, 1});
  return caps;
}

std::unordered_map<KeyCode, QString> buildNames() {
  std::unordered_map<KeyCode, QString> names;
  // The full layout is read first and try_emplace keeps a code's first label, so a code on both
  // keyboards takes the full layout's label.
  for (const auto* layout : {&full(), &macbook()})
    for (const KeyCap& cap : *layout) names.try_emplace(cap.code, cap.label);
  const std::pair<KeyCode, const char*> replaced[] = {
      // Number pad.
      {65, "Keypad ."}, {67, "Keypad *"}, {69, "Keypad +"}, {71, "Clear"},
      {75, "Keypad /"}, {76, "Enter"}, {78, "Keypad -"}, {81, "Keypad ="},
      {82, "Keypad 0"}, {83, "Keypad 1"}, {84, "Keypad 2"}, {85, "Keypad 3"},
      {86, "Keypad 4"}, {87, "Keypad 5"}, {88, "Keypad 6"}, {89, "Keypad 7"},
      {91, "Keypad 8"}, {92, "Keypad 9"},
      // Keys whose cap shows a symbol or nothing.
      {49, "Space"}, {51, "Delete"}, {117, "Forward Delete"}, {48, "Tab"},
      {57, "Caps Lock"}, {36, "Return"}, {53, "Escape"}, {56, "Shift"},
      {60, "Right Shift"}, {59, "Control"}, {62, "Right Control"},
      {58, "Option"}, {61, "Right Option"}, {55, "Command"},
      {54, "Right Command"}, {63, "fn"}, {123, "Left Arrow"},
      {124, "Right Arrow"}, {125, "Down Arrow"}, {126, "Up Arrow"},
      {114, "Help"}, {115, "Home"}, {116, "Page Up"}, {119, "End"},
      {121, "Page Down"}};
  // Assignment overwrites the label-derived names, so these always win; the keypad names also
  // separate pad keys from main keys with the same label, such as "1".
  for (const auto& [code, name] : replaced)
    names[code] = QString::fromUtf8(name);
  return names;
}

}  // namespace

QString title(Group g) {
  switch (g) {
    case Group::letters: return QStringLiteral("Letters");
    case Group::space: return QStringLiteral("Space");
    case Group::punctuation: return QStringLiteral("Punctuation");
    case Group::numbers: return QStringLiteral("Numbers");
    case Group::delete_: return QStringLiteral("Delete");
    case Group::enter: return QStringLiteral("Return & Tab");
    case Group::modifiers: return QStringLiteral("Modifiers");
    case Group::navigation: return QStringLiteral("Arrows & navigation");
    case Group::function: return QStringLiteral("Esc & F-keys");
    case Group::numpad: return QStringLiteral("Number pad");
  }
  // Reached only for a value outside the enumerators, giving an empty title.
  return {};
}

// Every row is 15 units wide, e.g. 1.5 for tab, twelve one-unit keys and 1.5 for backslash.
std::vector<KeyCap> mainRows(double top) {
  std::vector<KeyCap> caps;
  placeRow(caps, 0, top, 1,
           {{50, "`"}, {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"},
            {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"}, {29, "0"}, {27, "-"},
            {24, "="}, {51, "⌫", 2}});
  placeRow(caps, 0, top + 1, 1,
           {{48, "⇥", 1.5}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"},
            {17, "T"}, {16, "Y"}, {32, "U"}, {34, "I"}, {31, "O"}, {35, "P"},
            {33, "["}, {30, "]"}, {42, "\\", 1.5}});
  placeRow(caps, 0, top + 2, 1,
           {{57, "⇪", 1.75}, {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {5, "G"},
            {4, "H"}, {38, "J"}, {40, "K"}, {37, "L"}, {41, ";"}, {39, "'"},
            {36, "⏎", 2.25}});
  placeRow(caps, 0, top + 3, 1,
           {{56, "⇧", 2.25}, {6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"}, {11, "B"},
            {45, "N"}, {46, "M"}, {43, ","}, {47, "."}, {44, "/"},
            {60, "⇧", 2.75}});
  return caps;
}

const std::vector<KeyCap>& macbook() {
  static const std::vector<KeyCap> caps = buildMacbook();
  return caps;
}

const std::vector<KeyCap>& full() {
  static const std::vector<KeyCap> caps = buildFull();
  return caps;
}

const std::unordered_map<KeyCode, QString>& names() {
  static const std::unordered_map<KeyCode, QString> table = buildNames();
  return table;
}

// A code in no table, such as 200, comes back as "Key 200".
QString name(KeyCode code) {
  const auto& table = names();
  auto it = table.find(code);
  if (it != table.end()) return it->second;
  return QStringLiteral("Key ") + QString::number(code);
}

Group group(KeyCode c) {
  if (letters().contains(c)) return Group::letters;
  // 24 and 27, the "=" and "-" keys, are left out of the digit cases and fall through to
  // punctuation.
  switch (c) {
    case 18: case 19: case 20: case 21: case 22:
    case 23: case 25: case 26: case 28: case 29:
      return Group::numbers;
    case 36: case 48: return Group::enter;
    case 49: return Group::space;
    case 51: case 117: return Group::delete_;
    default: break;
  }
  // The span takes every code from 54 to 63, so caps lock (57) and fn (63) are modifiers, while
  // esc (53) counts as a function key.
  if (c >= 54 && c <= 63) return Group::modifiers;
  if ((c >= 123 && c <= 126) || c == 114 || c == 115 || c == 116 || c == 119 ||
      c == 121)
    return Group::navigation;
  // 96 to 111 is tested as one span, so codes between the drawn F-keys, such as 102, also count as
  // function keys.
  if (c == 53 || (c >= 96 && c <= 111) || c == 118 || c == 120 || c == 122)
    return Group::function;
  if (c >= 65 && c <= 92) return Group::numpad;
  // Any code left over, including unknown ones and the backtick, bracket and quote keys, is
  // punctuation.
  return Group::punctuation;
}

const KeySet& letters() {
  static const KeySet set = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13,
                             14, 15, 16, 17, 31, 32, 34, 35, 37, 38, 40, 45, 46};
  return set;
}

// Esc and fn count for the left hand; space, F-keys, arrows, navigation and the number pad are in
// neither set.
const KeySet& left() {
  static const KeySet set = {50, 18, 19, 20, 21, 23, 48, 12, 13, 14,
                             15, 17, 57, 0,  1,  2,  3,  5,  56, 6,
                             7,  8,  9,  11, 59, 58, 55, 63, 53};
  return set;
}

// Includes right control (62), which only the full layout draws.
const KeySet& right() {
  static const KeySet set = {22, 26, 28, 25, 29, 27, 24, 51, 16, 32, 34,
                             31, 35, 33, 30, 42, 4,  38, 40, 37, 41, 39,
                             36, 45, 46, 43, 47, 44, 60, 54, 61, 62};
  return set;
}

}  // namespace Keys
