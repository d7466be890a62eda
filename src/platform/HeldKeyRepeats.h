// HeldKeyRepeats: the auto-repeats an X server makes of a held key, worked
// out from the times of the key presses and releases, for a source whose
// input carries none (XInput2 raw events) while the focused application
// receives every one.
//
// The server's software repeat, as followed here: while repeat is on, a
// press of a key whose repeat flag is set makes it the repeating key in
// place of any other (a press of the repeating key itself changes nothing);
// its first repeat comes `delay` ms after the press, the next ones every
// `interval` ms, until it is released. A press of a key that does not repeat
// (a modifier) leaves the repeating key repeating, so each repeat types what
// the key types under the modifiers held at that moment: the caller settles
// the repeats up to every event it reads, before applying the event.
//
// Uncertainty: the server's timer fires a little late and times each next
// repeat from the moment the last one fired, and a press or release may be
// handled a little after its stamp. Near a repeat's due time it is therefore
// not known whether it came before the release: `settle()` tells how many
// repeats surely came, and whether more may have. A change of the controls
// that alters the repeat under way ends it the same way: not known.
//
// Times are the server's millisecond stamps (32 bits, wrapping). Plain logic:
// no X, no clock of its own.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

namespace platform {

struct RepeatControls {
  bool on = false;          // auto-repeat is on at all
  uint32_t delay = 0;       // ms from a press to its first repeat
  uint32_t interval = 0;    // ms between repeats
  std::bitset<256> keys;    // X key codes whose repeat flag is set
  bool operator==(const RepeatControls&) const = default;
};

class HeldKeyRepeats {
 public:
  struct Repeats {
    int key = 0;        // X key code
    int64_t count = 0;  // repeats that surely came since the last settle
    bool exact = true;  // false: more may have come
  };

  void setControls(const RepeatControls& controls);
  // A key went down or up at `time`; settle(time) first.
  void press(int key, uint32_t time);
  void release(int key);
  // The repeats of the repeating key before `time` not told yet; nothing
  // when none came and no repeat not told of may have come.
  std::optional<Repeats> settle(uint32_t time);

 private:
  RepeatControls controls_;
  int key_ = 0;            // the repeating key; 0 (no X key code) for none
  uint32_t pressed_ = 0;   // its press stamp
  int64_t told_ = 0;       // its repeats told so far
  int64_t doubted_ = 0;    // the most it may have made, as told so far
  bool lost_ = false;      // its timing changed under way
};

}  // namespace platform
