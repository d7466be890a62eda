// EventTap: the system-wide, listen-only keyboard source. `start()` tries to
// listen and reports whether a source is listening; while one listens it
// returns true at once and changes nothing, and a listening source is kept for
// the life of the process (only a source that died, such as an X connection
// to a server that went away, is looked for again by the next `start()`).
// Records are delivered on the main thread, in arrival order, through the
// handler set with `setHandler()`. Nothing typed as secret input (a locked
// session, a keyboard grab by a password prompt, a password field) is
// delivered; the secret handler is told when such input begins and ends, in
// order with the records.
//
// A record: type 10 key down, 11 key up, 12 flags changed (modifier keys, on
// press and release, with the flags after the event); virtual key codes in
// macOS numbering; flag bits Shift 0x20000, Control 0x40000, Option 0x80000,
// Command 0x100000; `chars` only on key-downs.
//
// A held key gives one key-down, then key-downs with `autorepeat` set for
// the repeats it types into the focused application, in stream order. A
// source that learns of a hold's repeats only later tells several at once
// (`repeats`), and says when their number is not known exactly.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace platform {

struct KeyEvent {
  uint32_t type = 0;
  int64_t code = 0;
  QString chars;
  uint64_t flags = 0;
  bool autorepeat = false;
  // Auto-repeats only: how many repeats of the key this record stands for,
  // each typing `chars`, and whether more may have come than that.
  int64_t repeats = 1;
  bool repeatsExact = true;
};

enum : uint32_t { kKeyDown = 10, kKeyUp = 11, kFlagsChanged = 12 };
enum : uint64_t {
  kShiftFlag = 0x20000,
  kControlFlag = 0x40000,
  kOptionFlag = 0x80000,
  kCommandFlag = 0x100000,
};

class EventTap {
 public:
  using Handler = std::function<void(const KeyEvent&)>;
  virtual ~EventTap() = default;
  // Creates the source if there is none; true while one is listening.
  virtual bool start() = 0;
  virtual void setHandler(Handler handler) = 0;
  // Told true when secret input begins and false when it ends. Sources that
  // cannot tell never call it.
  using SecretHandler = std::function<void(bool secret)>;
  virtual void setSecretHandler(SecretHandler) {}
};

// The process's tap on the real keyboard: X11 when the session has an X
// server, evdev otherwise.
EventTap& systemEventTap();

}  // namespace platform
