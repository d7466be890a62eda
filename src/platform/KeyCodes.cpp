#include "platform/KeyCodes.h"

#include "platform/EventTap.h"

#include <linux/input-event-codes.h>

#include <array>
#include <unordered_map>

namespace platform {
namespace {

struct Pair {
  int evdev;
  int64_t mac;
};

// Primary keys first: the reverse lookup takes the first Linux key of a
// virtual key.
constexpr Pair kPairs[] = {
    // Letters.
    {KEY_A, 0}, {KEY_S, 1}, {KEY_D, 2}, {KEY_F, 3}, {KEY_H, 4}, {KEY_G, 5},
    {KEY_Z, 6}, {KEY_X, 7}, {KEY_C, 8}, {KEY_V, 9}, {KEY_B, 11}, {KEY_Q, 12},
    {KEY_W, 13}, {KEY_E, 14}, {KEY_R, 15}, {KEY_Y, 16}, {KEY_T, 17},
    {KEY_O, 31}, {KEY_U, 32}, {KEY_I, 34}, {KEY_P, 35}, {KEY_L, 37},
    {KEY_J, 38}, {KEY_K, 40}, {KEY_N, 45}, {KEY_M, 46},
    // Digits and punctuation of the main block.
    {KEY_1, 18}, {KEY_2, 19}, {KEY_3, 20}, {KEY_4, 21}, {KEY_6, 22},
    {KEY_5, 23}, {KEY_EQUAL, 24}, {KEY_9, 25}, {KEY_7, 26}, {KEY_MINUS, 27},
    {KEY_8, 28}, {KEY_0, 29}, {KEY_RIGHTBRACE, 30}, {KEY_LEFTBRACE, 33},
    {KEY_APOSTROPHE, 39}, {KEY_SEMICOLON, 41}, {KEY_BACKSLASH, 42},
    {KEY_COMMA, 43}, {KEY_SLASH, 44}, {KEY_DOT, 47}, {KEY_GRAVE, 50},
    {KEY_102ND, 10},  // the ISO key left of Z
    // Editing keys.
    {KEY_ENTER, 36}, {KEY_TAB, 48}, {KEY_SPACE, 49}, {KEY_BACKSPACE, 51},
    {KEY_ESC, 53},
    // Modifier keys.
    {KEY_RIGHTMETA, 54}, {KEY_LEFTMETA, 55}, {KEY_LEFTSHIFT, 56},
    {KEY_CAPSLOCK, 57}, {KEY_LEFTALT, 58}, {KEY_LEFTCTRL, 59},
    {KEY_RIGHTSHIFT, 60}, {KEY_RIGHTALT, 61}, {KEY_RIGHTCTRL, 62},
    {KEY_FN, 63},
    // Number pad.
    {KEY_KPDOT, 65}, {KEY_KPASTERISK, 67}, {KEY_KPPLUS, 69},
    {KEY_NUMLOCK, 71},  // the keypad Clear key's place
    {KEY_KPSLASH, 75}, {KEY_KPENTER, 76}, {KEY_KPMINUS, 78}, {KEY_KPEQUAL, 81},
    {KEY_KP0, 82}, {KEY_KP1, 83}, {KEY_KP2, 84}, {KEY_KP3, 85}, {KEY_KP4, 86},
    {KEY_KP5, 87}, {KEY_KP6, 88}, {KEY_KP7, 89}, {KEY_KP8, 91}, {KEY_KP9, 92},
    // Volume.
    {KEY_VOLUMEUP, 72}, {KEY_VOLUMEDOWN, 73}, {KEY_MUTE, 74},
    // Function keys.
    {KEY_F1, 122}, {KEY_F2, 120}, {KEY_F3, 99}, {KEY_F4, 118}, {KEY_F5, 96},
    {KEY_F6, 97}, {KEY_F7, 98}, {KEY_F8, 100}, {KEY_F9, 101}, {KEY_F10, 109},
    {KEY_F11, 103}, {KEY_F12, 111}, {KEY_F13, 105}, {KEY_F14, 107},
    {KEY_F15, 113}, {KEY_F16, 106}, {KEY_F17, 64}, {KEY_F18, 79},
    {KEY_F19, 80}, {KEY_F20, 90},
    // Navigation.
    {KEY_INSERT, 114},  // the Help key's place
    {KEY_HOME, 115}, {KEY_PAGEUP, 116}, {KEY_DELETE, 117}, {KEY_END, 119},
    {KEY_PAGEDOWN, 121}, {KEY_LEFT, 123}, {KEY_RIGHT, 124}, {KEY_DOWN, 125},
    {KEY_UP, 126},
    // Japanese keyboards.
    {KEY_YEN, 93}, {KEY_RO, 94}, {KEY_KPJPCOMMA, 95}, {KEY_MUHENKAN, 102},
    {KEY_HENKAN, 104},
    // The PC menu key.
    {KEY_COMPOSE, 110},
    // Aliases: PC keys that stand where the first key of their virtual key is
    // on other keyboards.
    {KEY_SYSRQ, 105}, {KEY_SCROLLLOCK, 107}, {KEY_PAUSE, 113},
    {KEY_HELP, 114}, {KEY_MENU, 110}, {KEY_HANJA, 102}, {KEY_HANGEUL, 104},
};

struct Tables {
  std::unordered_map<int, int64_t> toMac;
  std::unordered_map<int64_t, int> toLinux;
  Tables() {
    for (const Pair& p : kPairs) {
      toMac.emplace(p.evdev, p.mac);
      toLinux.emplace(p.mac, p.evdev);  // keeps the first
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

QString one(char16_t c) { return QString(QChar(c)); }

}  // namespace

std::optional<int64_t> macKeyCode(int linuxCode) {
  const auto& m = tables().toMac;
  auto it = m.find(linuxCode);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

std::optional<int> linuxKeyCode(int64_t macCode) {
  const auto& m = tables().toLinux;
  auto it = m.find(macCode);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

bool isModifierKey(int64_t macCode) { return macCode >= 54 && macCode <= 63; }

uint64_t modifierFlag(int64_t macCode) {
  switch (macCode) {
    case 56: case 60: return kShiftFlag;
    case 59: case 62: return kControlFlag;
    case 58: case 61: return kOptionFlag;
    case 55: case 54: return kCommandFlag;
    default: return 0;
  }
}

std::optional<QString> fixedKeyText(int64_t macCode) {
  // Function keys F1 to F20 type U+F704 onwards, in F-number order.
  static constexpr std::array<int64_t, 20> kFunctionKeys = {
      122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
      103, 111, 105, 107, 113, 106, 64, 79, 80, 90};
  for (size_t i = 0; i < kFunctionKeys.size(); ++i)
    if (kFunctionKeys[i] == macCode) return one(char16_t(0xF704 + i));
  switch (macCode) {
    case 126: return one(0xF700);  // up
    case 125: return one(0xF701);  // down
    case 123: return one(0xF702);  // left
    case 124: return one(0xF703);  // right
    case 117: return one(0xF728);  // Forward Delete
    case 115: return one(0xF729);  // Home
    case 119: return one(0xF72B);  // End
    case 116: return one(0xF72C);  // Page Up
    case 121: return one(0xF72D);  // Page Down
    case 71: return one(0xF739);   // keypad Clear
    case 114: return one(0xF746);  // Help
    case 51: return one(0x7F);     // Delete (Backspace)
    case 36: return one(u'\r');    // Return
    case 76: return one(0x03);     // keypad Enter
    case 48: return one(u'\t');    // Tab
    case 53: return one(0x1B);     // Escape
    default: return std::nullopt;
  }
}

}  // namespace platform
