#include "store/LiveKeys.h"

#include "platform/EventTap.h"

#include <QTimer>

#include <array>
#include <utility>

namespace {

// Key code of each side of Shift, Control, Option and Command, with its flag.
constexpr std::array<std::pair<KeyCode, uint64_t>, 8> kModifierFlags{{
    {56, platform::kShiftFlag},
    {60, platform::kShiftFlag},
    {59, platform::kControlFlag},
    {62, platform::kControlFlag},
    {58, platform::kOptionFlag},
    {61, platform::kOptionFlag},
    {55, platform::kCommandFlag},
    {54, platform::kCommandFlag},
}};

constexpr int kKeyTimeoutMs = 1500;
constexpr int kOtherFlagTimeoutMs = 150;

}  // namespace

LiveKeys::LiveKeys(const platform::Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {}

LiveKeys& LiveKeys::shared() {
  static LiveKeys* keys = new LiveKeys();  // lives for the whole process
  return *keys;
}

void LiveKeys::keyDown(KeyCode k) {
  // A held key's repeats only renew the stamp: no redraw for them.
  if (down_.insert(k).second) emit downChanged();
  const double t = clock_.now();
  stamps_[k] = t;
  QTimer::singleShot(kKeyTimeoutMs, this, [this, k, t] {
    if (stamps_[k] != t) return;  // a newer key-down of k has taken over
    down_.erase(k);
    emit downChanged();
  });
}

void LiveKeys::keyUp(KeyCode k) {
  if (down_.erase(k) > 0) emit downChanged();
}

void LiveKeys::flagsChanged(KeyCode k, uint64_t flags) {
  for (const auto& [code, bit] : kModifierFlags) {
    if (code != k) continue;
    // Each event of a paired modifier toggles its key: with both Shifts held
    // the bit stays set, yet releasing one still removes that one.
    if ((flags & bit) == 0 || down_.count(k) > 0)
      down_.erase(k);
    else
      down_.insert(k);
    emit downChanged();
    return;
  }
  // Caps Lock, fn and the like report no reliable release: show them briefly.
  down_.insert(k);
  emit downChanged();
  QTimer::singleShot(kOtherFlagTimeoutMs, this, [this, k] {
    down_.erase(k);
    emit downChanged();
  });
}
