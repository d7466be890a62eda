// X11SecretWatch: what the X server itself tells about secret input, read
// from the X11 tap's own connection so that it arrives in stream order with
// the raw key events (a key typed after a grab began is always seen after
// it). Secret while either holds:
// - another client holds a keyboard grab that is secret. Raw events reach us
//   whatever grabs the keyboard, so the grab is seen through the focus
//   events the server sends when one begins and ends (FocusIn/FocusOut with
//   mode NotifyGrab / NotifyUngrab), selected with FocusChangeMask on the
//   root window, each of its children and the application window inside
//   each (new children are followed through SubstructureNotifyMask on the
//   root; a window keeps its selection when the window manager reparents
//   it into a frame). Nothing is grabbed to probe.
//   Which grab is secret follows from what the server says about the grab
//   window, never from a later focus query: a grab on the root, or on a
//   top-level window that is not override-redirect (one the window manager
//   manages: a prompt, a dialog, a locker's window), is secret whoever holds
//   it and whether or not it has the focus; password prompts focus their
//   own window and then grab it. A grab on an override-redirect window (a
//   popup menu, a bare locker's cover) is secret unless that window belongs
//   to the application that has the focus, the focus being the one the
//   connection's focus events report, in order with the keys. The price: a
//   virtual machine or remote desktop grabbing its own managed window is
//   secret too. A grab window created too recently to be selected is
//   stood for by the top-most viewable window, on the FocusOut of the window
//   that had the focus; the grab window's own FocusIn, when it comes next,
//   tells for sure.
//   The server sends a key binding's passive grab (begun by a key press,
//   ended by its release) the same focus events as a locker's grab. So a
//   grab that begins with a key press (nothing else between them on the
//   connection) turns secret only when a key is pressed while it holds: a
//   binding that types nothing leaves the word being typed alone;
// - the server's own screen saver is on (MIT-SCREEN-SAVER), where the
//   extension is present.
// `handle()` takes every event the connection reads, raw key events before
// the tap translates them; `changed` is called synchronously, before the
// next key is read, each time input turns secret or stops being secret.
#pragma once

#include <functional>

typedef struct _XDisplay Display;
union _XEvent;

namespace platform {

class X11SecretWatch {
 public:
  // Selects its events on `display` (which must outlive the watch) and reads
  // the focus and the screen saver's state.
  X11SecretWatch(Display* display, std::function<void(bool secret)> changed);

  // True when the event was one of the watch's (raw key events never are).
  bool handle(const _XEvent& event);
  // What `changed` was last told.
  bool secret() const { return told_; }

 private:
  bool read(const _XEvent& event);
  void focusChanged(const _XEvent& event);  // FocusIn or FocusOut
  void watchFocus(unsigned long window);
  void watchNew(unsigned long window);  // a new child of the root
  void askServer();  // where the focus is, whether a grab is held
  bool secretGrabOn(unsigned long window) const;
  unsigned long topmostViewable() const;  // 0 when none
  unsigned long topOf(unsigned long window) const;  // 0 for the root or a window gone
  unsigned long ownerOf(unsigned long top) const;

  Display* display_;
  std::function<void(bool)> changed_;
  unsigned long root_;
  unsigned long idMask_;  // the part of a resource id that a client chooses
  unsigned long wmState_;  // the WM_STATE atom: marks an application's window
  int xiOpcode_ = -1;     // XInputExtension's major opcode: raw key events
  int saverEvent_ = -1;   // MIT-SCREEN-SAVER's event code, -1 without it
  unsigned long probe_;  // a window never mapped, to ask about grabs
  // The deepest known window at or above the focus; 0 when the focus is
  // the root, PointerRoot, None or not known.
  unsigned long focus_ = 0;
  // Where the server said the focus was, taken from the first event whose
  // serial is at least `focusSerial_` on (0: no answer waits).
  unsigned long focusAnswer_ = 0;
  unsigned long focusSerial_ = 0;
  bool afterPress_ = false;  // the last event read was a key press
  bool inGrab_ = false;      // a grab began and has not ended
  bool grabSecret_ = false;  // the grab window makes it secret
  bool grabUntyped_ = false;  // it began with a key press; none pressed since
  bool saverOn_ = false;
  bool told_ = false;
};

}  // namespace platform
