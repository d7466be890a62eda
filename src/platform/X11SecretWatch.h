// X11SecretWatch: what the X server itself tells about secret input, read
// from the X11 tap's own connection so that it arrives in stream order with
// the raw key events (a key typed after a grab began is always seen after
// it). Secret while either holds:
// - another application holds an active keyboard grab. Raw events reach us
//   whatever grabs the keyboard, so the grab is seen through the focus
//   events the server sends when one begins and ends (FocusIn/FocusOut with
//   mode NotifyGrab / NotifyUngrab), selected with FocusChangeMask on the
//   root window and each of its children (new ones are followed through
//   SubstructureNotifyMask on the root). Nothing is grabbed to probe. A grab
//   is secret when it is taken on the root window, when nothing had the
//   focus, or when the grabbing top-level window belongs to another client
//   than the focused one (bare lockers, pinentry, polkit and ssh-askpass
//   prompts); a grab within the focused application (its popup menus, a
//   virtual machine or remote desktop window grabbing its own keys) is not.
//   A grab window created just before the grab is too new to have been
//   selected: then the focused window's FocusOut tells that a grab began,
//   and the top-most viewable window stands for the grab window;
// - the server's own screen saver is on (MIT-SCREEN-SAVER), where the
//   extension is present.
// `handle()` takes every event the connection reads; `changed` is called
// synchronously when `secret()` flips.
#pragma once

#include <functional>

typedef struct _XDisplay Display;
union _XEvent;

namespace platform {

class X11SecretWatch {
 public:
  // Selects its events on `display` (which must outlive the watch) and reads
  // the screen saver's state.
  X11SecretWatch(Display* display, std::function<void(bool secret)> changed);

  // True when the event was one of the watch's.
  bool handle(const _XEvent& event);
  bool secret() const { return grabbed_ || saverOn_; }

 private:
  void watchFocus(unsigned long window);
  bool secretGrab(unsigned long grabTop) const;
  unsigned long topmostViewable() const;  // 0 when none
  unsigned long topOf(unsigned long window) const;  // 0 for the root or a window gone
  unsigned long ownerOf(unsigned long top) const;
  void set(bool& fact, bool value);

  Display* display_;
  std::function<void(bool)> changed_;
  unsigned long root_;
  unsigned long idMask_;  // the part of a resource id that a client chooses
  unsigned long wmState_;  // the WM_STATE atom: marks an application's window
  int saverEvent_ = -1;   // MIT-SCREEN-SAVER's event code, -1 without it
  bool grabbed_ = false;
  bool saverOn_ = false;
};

}  // namespace platform
