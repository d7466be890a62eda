#include "platform/HeldKeyRepeats.h"

#include <algorithm>

namespace platform {
namespace {

// How far the server's timing may stray, in ms. Measured under Xvfb on a
// busy machine: the first repeat up to 1 ms late, the 37th up to 14 ms.
constexpr uint64_t kFirstLate = 5;      // the first repeat after its due time
constexpr uint64_t kLatePerRepeat = 2;  // each next one, later again
constexpr uint64_t kReleaseLate = 5;    // an event handled after its stamp

}  // namespace

void HeldKeyRepeats::setControls(const RepeatControls& controls) {
  if (key_ != 0 && (controls.on != controls_.on || controls.delay != controls_.delay ||
                    controls.interval != controls_.interval || !controls.keys[size_t(key_)]))
    lost_ = true;
  controls_ = controls;
}

void HeldKeyRepeats::press(int key, uint32_t time) {
  if (!controls_.on || key <= 0 || key >= int(controls_.keys.size()) ||
      !controls_.keys[size_t(key)] || key == key_)
    return;
  key_ = key;
  pressed_ = time;
  told_ = 0;
  doubted_ = 0;
  lost_ = false;
}

void HeldKeyRepeats::release(int key) {
  if (key == key_) key_ = 0;
}

std::optional<HeldKeyRepeats::Repeats> HeldKeyRepeats::settle(uint32_t time) {
  if (key_ == 0) return std::nullopt;
  if (lost_) {
    const Repeats r{key_, 0, false};
    key_ = 0;
    return r;
  }
  const uint64_t held = uint32_t(time - pressed_);
  const uint64_t delay = controls_.delay;
  const uint64_t interval = std::max<uint64_t>(controls_.interval, 1);
  // Repeat k (from 1) is due at delay + (k - 1) * interval after the press.
  // It surely came before the event when even its latest time, kFirstLate +
  // (k - 1) * kLatePerRepeat after that, is earlier than the event's stamp...
  const int64_t surely =
      held <= delay + kFirstLate
          ? 0
          : int64_t((held - delay - kFirstLate - 1) / (interval + kLatePerRepeat) + 1);
  // ...and may have come when due before the event was handled.
  const int64_t possibly =
      held + kReleaseLate < delay ? 0 : int64_t((held + kReleaseLate - delay) / interval + 1);
  const int64_t count = std::max<int64_t>(surely - told_, 0);
  told_ = std::max(told_, surely);
  const bool doubt = possibly > doubted_;  // a repeat not in doubt before
  doubted_ = std::max(doubted_, possibly);
  if (count == 0 && !doubt) return std::nullopt;
  return Repeats{key_, count, possibly <= told_};
}

}  // namespace platform
