// KeyCodes: the one table between Linux key codes (evdev numbering; an X
// keycode is the evdev code + 8) and the virtual key codes used everywhere in
// Velquist (macOS numbering), plus what each virtual key is: a modifier key
// (delivered as "flags changed"), the flag bit it holds, and the fixed
// characters of keys whose text Linux does not give the way the counting
// expects (arrows, function and navigation keys, Backspace, Return, keypad
// Enter, Tab, Escape).
//
// Several Linux keys may share one virtual key (Print Screen and F13 are both
// F13); the reverse lookup gives the first, the key a standard PC keyboard
// carries. Linux keys without a virtual key are not delivered at all.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// The virtual key code of a Linux key code, or nothing.
std::optional<int64_t> macKeyCode(int linuxCode);

// The Linux key code of a virtual key code, or nothing.
std::optional<int> linuxKeyCode(int64_t macCode);

// Modifier keys (54 to 63: Command, Shift, Caps Lock, Option, Control, fn)
// send "flags changed" on press and release instead of key-down and key-up.
bool isModifierKey(int64_t macCode);

// The flag bit a modifier key holds while pressed (Shift, Control, Option,
// Command); 0 for Caps Lock, fn and every other key.
uint64_t modifierFlag(int64_t macCode);

// The characters a key types whatever the layout, or nothing when the layout
// decides.
std::optional<QString> fixedKeyText(int64_t macCode);

}  // namespace platform
