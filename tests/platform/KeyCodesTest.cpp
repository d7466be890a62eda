#include "platform/EventTap.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

using namespace platform;

namespace {

// Every key the full-size keyboard draws, plus fn.
constexpr int64_t kDrawnKeys[] = {
    53, 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111,
    50, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24, 51,
    48, 12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 33, 30, 42,
    57, 0, 1, 2, 3, 5, 4, 38, 40, 37, 41, 39, 36,
    56, 6, 7, 8, 9, 11, 45, 46, 43, 47, 44, 60,
    59, 58, 55, 49, 54, 61, 62,
    114, 115, 116, 117, 119, 121, 126, 123, 125, 124,
    71, 81, 75, 67, 89, 91, 92, 78, 86, 87, 88, 69, 83, 84, 85, 76, 82, 65,
    63};

TEST(KeyCodes, EveryDrawnKeyHasALinuxKeyAndRoundTrips) {
  EXPECT_EQ(std::size(kDrawnKeys), 102u);
  for (int64_t mac : kDrawnKeys) {
    const auto linux = linuxKeyCode(mac);
    ASSERT_TRUE(linux) << "virtual key " << mac;
    EXPECT_EQ(macKeyCode(*linux), mac) << "virtual key " << mac;
  }
}

TEST(KeyCodes, LinuxKeysMapToTheirVirtualKeys) {
  struct Case { int linux; int64_t mac; };
  const Case cases[] = {
      {KEY_A, 0}, {KEY_T, 17}, {KEY_Z, 6}, {KEY_102ND, 10}, {KEY_GRAVE, 50},
      {KEY_LEFTMETA, 55}, {KEY_RIGHTMETA, 54}, {KEY_LEFTSHIFT, 56}, {KEY_RIGHTSHIFT, 60},
      {KEY_CAPSLOCK, 57}, {KEY_LEFTALT, 58}, {KEY_RIGHTALT, 61}, {KEY_LEFTCTRL, 59},
      {KEY_RIGHTCTRL, 62}, {KEY_FN, 63}, {KEY_BACKSPACE, 51}, {KEY_DELETE, 117},
      {KEY_INSERT, 114}, {KEY_NUMLOCK, 71}, {KEY_KPENTER, 76}, {KEY_ENTER, 36},
      {KEY_TAB, 48}, {KEY_SPACE, 49}, {KEY_ESC, 53}, {KEY_F1, 122}, {KEY_F5, 96},
      {KEY_F12, 111}, {KEY_F13, 105}, {KEY_F16, 106}, {KEY_F17, 64}, {KEY_F20, 90},
      {KEY_SYSRQ, 105}, {KEY_SCROLLLOCK, 107}, {KEY_PAUSE, 113}, {KEY_VOLUMEUP, 72},
      {KEY_VOLUMEDOWN, 73}, {KEY_MUTE, 74}, {KEY_KPEQUAL, 81}, {KEY_KPDOT, 65},
      {KEY_YEN, 93}, {KEY_RO, 94}, {KEY_KPJPCOMMA, 95}, {KEY_MUHENKAN, 102},
      {KEY_HENKAN, 104}, {KEY_LEFT, 123}, {KEY_RIGHT, 124}, {KEY_DOWN, 125}, {KEY_UP, 126},
  };
  for (const Case& c : cases) EXPECT_EQ(macKeyCode(c.linux), c.mac) << "Linux key " << c.linux;
  // A shared virtual key maps back to the key of a standard PC keyboard.
  EXPECT_EQ(linuxKeyCode(105), KEY_F13);
  EXPECT_EQ(linuxKeyCode(114), KEY_INSERT);
  // Keys without a virtual key, and virtual keys without a Linux key.
  EXPECT_FALSE(macKeyCode(KEY_POWER));
  EXPECT_FALSE(macKeyCode(KEY_BRIGHTNESSUP));
  EXPECT_FALSE(linuxKeyCode(52));
  EXPECT_FALSE(linuxKeyCode(200));
}

TEST(KeyCodes, ModifierKeysAndTheirFlags) {
  struct Case { int64_t mac; bool modifier; uint64_t flag; };
  const Case cases[] = {
      {56, true, kShiftFlag}, {60, true, kShiftFlag}, {59, true, kControlFlag},
      {62, true, kControlFlag}, {58, true, kOptionFlag}, {61, true, kOptionFlag},
      {55, true, kCommandFlag}, {54, true, kCommandFlag}, {57, true, 0}, {63, true, 0},
      {0, false, 0}, {36, false, 0}, {71, false, 0}, {64, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isModifierKey(c.mac), c.modifier) << c.mac;
    EXPECT_EQ(modifierFlag(c.mac), c.flag) << c.mac;
  }
}

TEST(KeyCodes, FixedTextsOfKeysThatTypeNoTextOnLinux) {
  struct Case { int64_t mac; char16_t text; };
  const Case cases[] = {
      {126, 0xF700}, {125, 0xF701}, {123, 0xF702}, {124, 0xF703}, {122, 0xF704},
      {120, 0xF705}, {111, 0xF70F}, {105, 0xF710}, {90, 0xF717}, {115, 0xF729},
      {119, 0xF72B}, {116, 0xF72C}, {121, 0xF72D}, {117, 0xF728}, {114, 0xF746},
      {71, 0xF739}, {51, 0x7F}, {36, u'\r'}, {76, 0x03}, {48, u'\t'}, {53, 0x1B},
  };
  for (const Case& c : cases) EXPECT_EQ(fixedKeyText(c.mac), QString(QChar(c.text))) << c.mac;
  EXPECT_FALSE(fixedKeyText(0));   // A: the layout decides
  EXPECT_FALSE(fixedKeyText(49));  // Space
  EXPECT_FALSE(fixedKeyText(82));  // keypad 0
}

}  // namespace
