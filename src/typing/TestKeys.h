// TestKeys: a key press as the typing views receive it, and what the test's
// key handler makes of it. `classifyTestKey` holds the ordered rules; the
// engine's `TypingTest::handle` carries the chosen action out.
//
// Modifiers follow the macOS names of the rules: Command is Qt's Meta (the
// Super key), Option is Alt, Control is Control.
#pragma once

#include <QString>

class QKeyEvent;

struct KeyPress {
  enum class Key { escape, tab, returnKey, deleteKey, other };
  enum Modifier : unsigned { shift = 1, control = 2, option = 4, command = 8 };
  enum class Phase { down, repeat };

  Key key = Key::other;  // the named keys; everything else is `other`
  unsigned modifiers = 0;  // Modifier bits held
  Phase phase = Phase::down;
  QString characters;  // the text the press produced (layout and modifiers)

  bool has(Modifier m) const { return (modifiers & m) != 0; }
};

// Escape, Tab (also Shift+Tab, which Qt names Backtab), Return and Backspace
// become the named keys; keypad Enter and Forward Delete stay `other`. The
// phase comes from the view's HeldKeys, not from Qt's guess alone.
KeyPress keyPressFromEvent(const QKeyEvent& event, KeyPress::Phase phase);

enum class KeyResult { handled, ignored };

struct KeyAction {
  enum class Kind { close, restart, backspace, type, ignore };
  Kind kind = Kind::ignore;
  bool wholeWord = false;  // backspace: Option or Control held
  QString character;       // type: the one character
};

// The first matching rule decides: Escape closes; Tab, or Return once the test
// is finished, restarts; Command passes the press on; Delete deletes (held
// Delete keeps deleting); other repeats pass; a press must produce exactly one
// character; the blank types; line breaks, other whitespace and characters
// made only of control/format code points pass; any other character types.
KeyAction classifyTestKey(const KeyPress& press, bool finished);
