// HotKey: the one global hot key of the mini test panel. Holds the current
// Shortcut, stores it under "miniShortcut" (the JSON bytes of Shortcut, as a
// data value), registers it with the platform's hot key service and turns
// each press into `pressed()` on a later turn of the main event loop.
//
// At construction: a data value under "miniShortcut" is decoded (an
// undecodable one gives no hot key and removes the key, so the next launch
// brings ⌃⌥T back); a value of another type gives no hot key and is left
// untouched; an absent key gets ⌃⌥T, stored and registered. A decoded
// shortcut that the recorder would refuse (no Control, Option or Command:
// hand-edited, or from another version) is never registered, since it would
// take a plain key from every application: ⌃⌥T is stored and registered in
// its place, and replaced() keeps it so that the user can be told.
//
// Invariant: outside a recording (ShortcutRecorder) a hot key is registered
// exactly when a shortcut is set and the service accepted it. A refused
// registration keeps the shortcut stored and shown, and refused() says so
// until a registration of a shortcut succeeds or the shortcut is removed.
// Main thread only.
#pragma once

#include "platform/Defaults.h"
#include "platform/GlobalHotKey.h"
#include "typing/Shortcut.h"

#include <QObject>

#include <optional>

class HotKey : public QObject {
  Q_OBJECT
 public:
  HotKey(platform::Defaults& defaults, platform::GlobalHotKey& service,
         QObject* parent = nullptr);

  // The process's hot key on the real services, created on first use; its
  // presses toggle MiniTest::shared()'s panel.
  static HotKey& shared();

  const std::optional<Shortcut>& shortcut() const { return shortcut_; }
  // Every assignment (also of the same shortcut) publishes, then save().
  void setShortcut(std::optional<Shortcut> s);
  // Stores the shortcut (or removes the key when none), then registerKey().
  void save();
  // Makes the registration match shortcut(): drops any registration, then
  // registers the shortcut if there is one.
  void registerKey();
  // Drops the registration, keeping the shortcut (recording).
  void unregisterKey();
  // A registration is held.
  bool registered() const { return registered_; }
  // The shortcut whose last registration the service refused (the desktop
  // or another program holds the combination); none while the shortcut is
  // registered or none is set. Unregistering for a recording leaves it.
  const std::optional<Shortcut>& refused() const { return refused_; }
  // The stored shortcut that construction replaced by ⌃⌥T, if any.
  const std::optional<Shortcut>& replaced() const { return replaced_; }

 signals:
  void shortcutChanged();
  void refusedChanged();
  // A press of the registered combination, delivered on the main thread.
  void pressed();

 private:
  platform::Defaults& defaults_;
  platform::GlobalHotKey& service_;
  std::optional<Shortcut> shortcut_;
  std::optional<Shortcut> replaced_;
  std::optional<Shortcut> refused_;
  bool registered_ = false;
  bool handlerInstalled_ = false;
};
