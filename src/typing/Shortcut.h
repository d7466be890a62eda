// Shortcut: the key combination of the global hot key — a virtual key code
// (macOS numbering, 17 is T), a modifier mask in the hot-key numbering and
// the key's display name. Stored under "miniShortcut" as the JSON object
// {"code", "mods", "key"}; all three members are required when reading.
//
// Modifier bits: command 0x100, shift 0x200, option 0x800, control 0x1000;
// no other bit is ever set. Command is the Super key on Linux.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QKeyEvent;

struct Shortcut {
  enum : uint32_t {
    command = 0x100,
    shift = 0x200,
    option = 0x800,
    control = 0x1000,
  };

  uint32_t code = 0;
  uint32_t mods = 0;
  QString key;

  bool operator==(const Shortcut&) const = default;

  // ⌃⌥T: code 17, control + option, "T".
  static Shortcut standard();

  // Control, Option or Command is among `mods`: the recorder's rule. A
  // combination without them (a plain key, or Shift and a key) would take
  // that key from every application.
  bool recordable() const { return (mods & (control | option | command)) != 0; }

  // The modifier symbols ⌃ ⌥ ⇧ ⌘ of the bits set, in that order, then `key`.
  QString display() const;

  // A shortcut from a key-down: `code` the virtual key code, `flags` the
  // event-tap modifier flags held (platform/EventTap.h), `chars` the
  // characters ignoring modifiers. None unless Control, Option or Command is
  // held (Shift alone is not enough). Named keys (Space, Return, Tab,
  // Escape, F1-F12) get their names; others `chars` upper-cased, "?" when
  // empty.
  static std::optional<Shortcut> fromKeyDown(int64_t code, uint64_t flags,
                                             const QString& chars);

  // JSON bytes of {"code", "mods", "key"}.
  QByteArray toJson() const;
  // None when the bytes are not such an object (a member missing, of the
  // wrong type, or a number out of the unsigned 32-bit range).
  static std::optional<Shortcut> fromJson(const QByteArray& json);
};

// The key-down a Qt key event stands for, as Shortcut::fromKeyDown takes it:
// the virtual key code from the native scan code (an X keycode, evdev + 8);
// the event-tap flags of the Qt modifiers (Meta is Command); and the
// characters ignoring modifiers: the key's fixed text (arrows, Tab, ...),
// else the character of the Qt key, else the event's text.
struct KeyDown {
  std::optional<int64_t> code;  // none when the key has no virtual key code
  uint64_t flags = 0;
  QString chars;
};
KeyDown keyDownFromEvent(const QKeyEvent& event);
