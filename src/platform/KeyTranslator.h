// KeyTranslator: turns presses and releases of Linux keys into keyboard
// records (virtual key codes, flags, typed characters), the part both event
// sources share.
//
// Invariants:
// - It keeps its own set of keys that are down and its own xkb state, fed
//   only by the key events it is given, in order; asking a server for its
//   state would race with the events. A key's characters are read from the
//   state before the key itself is applied to it.
// - A release of a key that is not down is dropped (XTest may release a
//   modifier twice); so is a second press of a held modifier key.
// - Modifier keys give type 12 on press and release with the flags after the
//   event; other keys give 10 (with characters) and 11. Repeats of modifier
//   keys are dropped. Linux keys without a virtual key give nothing but still
//   move the xkb state.
// - Flags come from the xkb state's effective modifiers (Shift, Control,
//   Mod1 and Mod5 as Option, Mod4 as Command), so remapped modifiers count;
//   without a keymap, from the modifier keys held.
// - Characters: the fixed text of the key when it has one (arrows, F-keys,
//   Backspace...), else the layout's text under the current modifiers, else
//   empty; then the compose table has its say, as it has in the user's
//   applications. Every press and repeat of any key feeds its keysym to the
//   compose state (modifier keysyms are ignored by it, so Shift inside a
//   sequence is fine, and a Compose key mapped on a modifier key works):
//   - in the middle of a sequence (a dead key, Compose, then a first key)
//     the key types nothing, and still gives its key-down;
//   - a completed sequence types its result (dead acute, e: "é");
//   - a key that cancels a sequence (dead acute, b) types its own text: the
//     dead key is lost and the key goes through, as Qt's compose input
//     method does, so the word typed keeps its letter.
//   The compose state lives across keymap changes: it works on keysyms, and
//   an application's input method does not drop a sequence on a new layout.
#pragma once

#include "platform/EventTap.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace platform {

class KeyTranslator {
 public:
  enum class Action { press, release, repeat };

  KeyTranslator();
  ~KeyTranslator();
  KeyTranslator(const KeyTranslator&) = delete;
  KeyTranslator& operator=(const KeyTranslator&) = delete;

  // Replaces the keymap (takes its own reference; null = no layout text).
  // The locked modifiers and group carry over, and the modifier keys held
  // now are pressed again in the new state, so their releases still apply.
  void setKeymap(xkb_keymap* keymap);
  bool hasKeymap() const { return state_ != nullptr; }

  // Sets the locked modifiers (real modifier mask) and locked group, keeping
  // what the held keys do.
  void setLocks(uint32_t lockedMods, uint32_t lockedGroup);
  uint32_t lockedMods() const;
  uint32_t lockedGroup() const;

  // Replaces the compose table (takes its own reference; null = keys type
  // their own text) and starts with no sequence in progress.
  void setComposeTable(xkb_compose_table* table);

  std::optional<KeyEvent> translate(int linuxCode, Action action);

 private:
  QString text(int64_t macCode, int linuxCode) const;
  // Feeds the key to the compose state; what the key types after it.
  QString typed(std::optional<int64_t> macCode, int linuxCode);
  uint64_t flags() const;
  void apply(int linuxCode, xkb_key_direction direction);

  struct KeymapUnref { void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); } };
  struct StateUnref { void operator()(xkb_state* s) const { xkb_state_unref(s); } };
  std::unique_ptr<xkb_keymap, KeymapUnref> keymap_;
  std::unique_ptr<xkb_state, StateUnref> state_;
  struct ComposeUnref {
    void operator()(xkb_compose_state* c) const { xkb_compose_state_unref(c); }
  };
  std::unique_ptr<xkb_compose_state, ComposeUnref> compose_;
  xkb_mod_index_t shift_ = XKB_MOD_INVALID, control_ = XKB_MOD_INVALID,
                  alt_ = XKB_MOD_INVALID, levelThree_ = XKB_MOD_INVALID,
                  logo_ = XKB_MOD_INVALID;
  std::set<int> down_;  // Linux key codes held
};

}  // namespace platform
