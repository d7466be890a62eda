// The evdev source on recorded event sequences: there is no /dev/input here,
// so the events a keyboard would send are fed to the source one by one.
#include "platform/EvdevEventTap.h"

#include "EventTapRecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Key values: 0 release, 1 press, 2 repeat.
struct Key {
  int code;
  int value;
};

class EvdevEventTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkdir("input");
    writeConfig("XKBMODEL=\"pc105\"\nXKBLAYOUT=\"us\"\nXKBVARIANT=\"\"\nXKBOPTIONS=\"\"\n");
    tap_ = std::make_unique<EvdevEventTap>(
        EvdevPaths{dir_.filePath("input"), dir_.filePath("keyboard")});
    tap_->setHandler([this](const KeyEvent& e) { got_.push_back(e); });
  }

  void writeConfig(const QByteArray& text) {
    QFile f(dir_.filePath("keyboard"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }

  void send(std::initializer_list<Key> keys) {
    for (const Key& k : keys) {
      input_event ev{};
      ev.type = EV_MSC;  // the scan code a real keyboard sends first
      ev.code = MSC_SCAN;
      ev.value = 0x70004;
      tap_->handleInput(ev);
      ev.type = EV_KEY;
      ev.code = uint16_t(k.code);
      ev.value = k.value;
      tap_->handleInput(ev);
      ev.type = EV_SYN;
      ev.code = SYN_REPORT;
      ev.value = 0;
      tap_->handleInput(ev);
    }
  }

  void expect(const std::vector<Rec>& want) {
    ASSERT_EQ(got_.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got_[i], want[i]) << "record " << i;
    got_.clear();
  }

  QTemporaryDir dir_;
  std::unique_ptr<EvdevEventTap> tap_;
  std::vector<KeyEvent> got_;
};

constexpr uint64_t S = kShiftFlag, C = kControlFlag, O = kOptionFlag, M = kCommandFlag;

TEST_F(EvdevEventTapTest, TypedSentenceGivesCodesCharactersAndShiftAsFlagsChanged) {
  send({{KEY_LEFTSHIFT, 1}, {KEY_H, 1}, {KEY_H, 0}, {KEY_LEFTSHIFT, 0}, {KEY_I, 1}, {KEY_I, 0},
        {KEY_COMMA, 1}, {KEY_COMMA, 0}, {KEY_SPACE, 1}, {KEY_SPACE, 0}, {KEY_Y, 1}, {KEY_Y, 0},
        {KEY_O, 1}, {KEY_O, 0}, {KEY_U, 1}, {KEY_U, 0}, {KEY_DOT, 1}, {KEY_DOT, 0}});
  expect({{12, 56, "", S}, {10, 4, "H", S}, {11, 4, "", S}, {12, 56, "", 0},
          {10, 34, "i", 0}, {11, 34, "", 0}, {10, 43, ",", 0}, {11, 43, "", 0},
          {10, 49, " ", 0}, {11, 49, "", 0}, {10, 16, "y", 0}, {11, 16, "", 0},
          {10, 31, "o", 0}, {11, 31, "", 0}, {10, 32, "u", 0}, {11, 32, "", 0},
          {10, 47, ".", 0}, {11, 47, "", 0}});
}

TEST_F(EvdevEventTapTest, ModifierCombinationsCarryFlagsAndLayoutCharacters) {
  send({{KEY_LEFTCTRL, 1}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTCTRL, 0}});
  expect({{12, 59, "", C}, {10, 8, "\x03", C}, {11, 8, "", C}, {12, 59, "", 0}});
  // Command (Super) keeps the letter, as the counting expects.
  send({{KEY_LEFTMETA, 1}, {KEY_V, 1}, {KEY_V, 0}, {KEY_LEFTMETA, 0}});
  expect({{12, 55, "", M}, {10, 9, "v", M}, {11, 9, "", M}, {12, 55, "", 0}});
  // Both Shift keys: the bit stays until the last is released.
  send({{KEY_LEFTSHIFT, 1}, {KEY_RIGHTSHIFT, 1}, {KEY_LEFTSHIFT, 0}, {KEY_RIGHTSHIFT, 0}});
  expect({{12, 56, "", S}, {12, 60, "", S}, {12, 56, "", S}, {12, 60, "", 0}});
  send({{KEY_LEFTALT, 1}, {KEY_RIGHTCTRL, 1}, {KEY_RIGHTCTRL, 0}, {KEY_LEFTALT, 0}});
  expect({{12, 58, "", O}, {12, 62, "", O | C}, {12, 62, "", O}, {12, 58, "", 0}});
  send({{KEY_RIGHTALT, 1}, {KEY_RIGHTALT, 0}, {KEY_RIGHTMETA, 1}, {KEY_RIGHTMETA, 0}});
  expect({{12, 61, "", O}, {12, 61, "", 0}, {12, 54, "", M}, {12, 54, "", 0}});
}

TEST_F(EvdevEventTapTest, KeysThatTypeNoTextGetTheFixedCharacters) {
  struct Case { int linux; int64_t mac; QString chars; };
  const Case cases[] = {
      {KEY_LEFT, 123, QString(QChar(0xF702))}, {KEY_RIGHT, 124, QString(QChar(0xF703))},
      {KEY_UP, 126, QString(QChar(0xF700))},   {KEY_DOWN, 125, QString(QChar(0xF701))},
      {KEY_BACKSPACE, 51, "\x7f"},             {KEY_DELETE, 117, QString(QChar(0xF728))},
      {KEY_ENTER, 36, "\r"},                   {KEY_KPENTER, 76, "\x03"},
      {KEY_TAB, 48, "\t"},                     {KEY_ESC, 53, "\x1b"},
      {KEY_F1, 122, QString(QChar(0xF704))},   {KEY_F13, 105, QString(QChar(0xF710))},
      {KEY_HOME, 115, QString(QChar(0xF729))}, {KEY_PAGEDOWN, 121, QString(QChar(0xF72D))},
      {KEY_INSERT, 114, QString(QChar(0xF746))}, {KEY_NUMLOCK, 71, QString(QChar(0xF739))},
  };
  for (const Case& c : cases) {
    send({{c.linux, 1}, {c.linux, 0}});
    expect({{10, c.mac, c.chars, 0}, {11, c.mac, "", 0}});
  }
  // With Control held an arrow still types its character.
  send({{KEY_LEFTCTRL, 1}, {KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_LEFTCTRL, 0}});
  expect({{12, 59, "", C}, {10, 123, QString(QChar(0xF702)), C}, {11, 123, "", C}, {12, 59, "", 0}});
}

TEST_F(EvdevEventTapTest, RepeatsAreMarkedAndModifierRepeatsDropped) {
  send({{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 2}, {KEY_A, 0}});
  expect({{10, 0, "a", 0}, {10, 0, "a", 0, true}, {10, 0, "a", 0, true}, {11, 0, "", 0}});
  send({{KEY_LEFTSHIFT, 1}, {KEY_LEFTSHIFT, 2}, {KEY_LEFTSHIFT, 2}, {KEY_B, 1}, {KEY_B, 2},
        {KEY_B, 0}, {KEY_LEFTSHIFT, 0}});
  expect({{12, 56, "", S}, {10, 11, "B", S}, {10, 11, "B", S, true}, {11, 11, "", S},
          {12, 56, "", 0}});
}

TEST_F(EvdevEventTapTest, StrayReleasesUnknownKeysAndOtherEventsGiveNothing) {
  send({{KEY_LEFTSHIFT, 1}, {KEY_LEFTSHIFT, 0}, {KEY_LEFTSHIFT, 0},  // released twice
        {KEY_Q, 0},                                                  // never pressed
        {KEY_POWER, 1}, {KEY_POWER, 0}, {BTN_LEFT, 1}, {BTN_LEFT, 0}});
  expect({{12, 56, "", S}, {12, 56, "", 0}});
  // The second release did not leave Shift pressed in the layout state.
  send({{KEY_Q, 1}, {KEY_Q, 0}});
  expect({{10, 12, "q", 0}, {11, 12, "", 0}});
}

TEST_F(EvdevEventTapTest, CapsLockIsAModifierKeyAndLocksTheLayout) {
  send({{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}, {KEY_A, 1}, {KEY_A, 0}, {KEY_1, 1}, {KEY_1, 0},
        {KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}, {KEY_A, 1}, {KEY_A, 0}});
  expect({{12, 57, "", 0}, {12, 57, "", 0}, {10, 0, "A", 0}, {11, 0, "", 0}, {10, 18, "1", 0},
          {11, 18, "", 0}, {12, 57, "", 0}, {12, 57, "", 0}, {10, 0, "a", 0}, {11, 0, "", 0}});
}

TEST_F(EvdevEventTapTest, FollowsLayoutChangesAndSurvivesABrokenConfiguration) {
  writeConfig("XKBLAYOUT=de\n");
  tap_->reloadKeymap();
  send({{KEY_Y, 1}, {KEY_Y, 0}});
  expect({{10, 16, "z", 0}, {11, 16, "", 0}});
  // A reload while Shift is held keeps Shift, and its release still applies.
  send({{KEY_LEFTSHIFT, 1}});
  writeConfig("XKBLAYOUT=\"us\"\n");
  tap_->reloadKeymap();
  send({{KEY_Y, 1}, {KEY_Y, 0}, {KEY_LEFTSHIFT, 0}, {KEY_Y, 1}, {KEY_Y, 0}});
  expect({{12, 56, "", S}, {10, 16, "Y", S}, {11, 16, "", S}, {12, 56, "", 0}, {10, 16, "y", 0},
          {11, 16, "", 0}});
  // A layout that does not exist falls back to the default keymap.
  writeConfig("XKBLAYOUT=\"no-such-layout\"\n");
  tap_->reloadKeymap();
  send({{KEY_A, 1}, {KEY_A, 0}});
  expect({{10, 0, "a", 0}, {11, 0, "", 0}});
}

TEST_F(EvdevEventTapTest, DeadKeysComposeWithTheNextKey) {
  // US International: ' is dead acute, Shift+' dead diaeresis. The dead key
  // is a key-down that types nothing; the next key types the composed letter.
  writeConfig("XKBLAYOUT=\"us\"\nXKBVARIANT=\"intl\"\n");
  tap_->reloadKeymap();
  send({{KEY_APOSTROPHE, 1}, {KEY_APOSTROPHE, 0}, {KEY_E, 1}, {KEY_E, 0}, {KEY_LEFTSHIFT, 1},
        {KEY_APOSTROPHE, 1}, {KEY_APOSTROPHE, 0}, {KEY_LEFTSHIFT, 0}, {KEY_U, 1}, {KEY_U, 0}});
  expect({{10, 39, "", 0}, {11, 39, "", 0}, {10, 14, "é", 0}, {11, 14, "", 0},
          {12, 56, "", S}, {10, 39, "", S}, {11, 39, "", S}, {12, 56, "", 0},
          {10, 32, "ü", 0}, {11, 32, "", 0}});
}

TEST_F(EvdevEventTapTest, WithoutAReadableKeyboardItDoesNotListen) {
  EXPECT_FALSE(tap_->start());
  // A file that is not an input device is not a keyboard either.
  QFile fake(dir_.filePath("input/event0"));
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  fake.write("not a device");
  fake.close();
  EXPECT_FALSE(tap_->start());
  EXPECT_EQ(tap_->keyboardCount(), 0);
  // The folder itself missing changes nothing either.
  EvdevEventTap missing(EvdevPaths{dir_.filePath("nowhere"), dir_.filePath("keyboard")});
  EXPECT_FALSE(missing.start());
}

}  // namespace
