#include "typing/HeldKeys.h"

#include <QKeyEvent>

namespace {

// Scan codes and Qt key codes kept apart: Qt's keys sit above 2^32.
quint64 keyOf(const QKeyEvent& e) {
  if (e.nativeScanCode() != 0) return e.nativeScanCode();
  return (quint64(1) << 32) | quint32(e.key());
}

}  // namespace

KeyPress::Phase HeldKeys::press(const QKeyEvent& event) {
  const bool held = !down_.insert(keyOf(event)).second;
  return held || event.isAutoRepeat() ? KeyPress::Phase::repeat : KeyPress::Phase::down;
}

void HeldKeys::release(const QKeyEvent& event) {
  if (!event.isAutoRepeat()) down_.erase(keyOf(event));
}
