// HeldKeys: tells the first press of a key from its auto-repeats by pairing
// the presses and releases a typing view receives. A press of a key that is
// already down, with no release since, is a repeat.
//
// This holds because the process asks the X server for detectable
// auto-repeat (platform/DetectableAutoRepeat.h): a held key then comes as
// presses with one release at the end, instead of a made-up release before
// every repeat. Qt's own repeat flag (a guess on X11, from peeking for the
// next event) still marks a press as a repeat, for a server that refused;
// a release Qt marks as auto-repeat is such a made-up one and leaves the key
// down.
//
// Keys are told apart by their native scan code (the X keycode), or by Qt's
// key code when an event has none. The view calls `clear()` when it loses the
// focus or hides, since the releases then go to another window.
#pragma once

#include "typing/TestKeys.h"

#include <QtGlobal>

#include <set>

class QKeyEvent;

class HeldKeys {
 public:
  KeyPress::Phase press(const QKeyEvent& event);
  void release(const QKeyEvent& event);
  void clear() { down_.clear(); }

 private:
  std::set<quint64> down_;
};
