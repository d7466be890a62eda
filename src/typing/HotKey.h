// HotKey: the one global hot key of the mini test panel. Holds the current
// Shortcut, stores it under "miniShortcut" (the JSON bytes of Shortcut, as a
// data value), registers it with the platform's hot key service and turns
// each press into `pressed()` on a later turn of the main event loop.
//
// At construction: a data value under "miniShortcut" is decoded (an
// undecodable one gives no hot key and removes the key, so the next launch
// brings ⌃⌥T back); a value of another type gives no hot key and is left
// untouched; an absent key gets ⌃⌥T, stored and registered.
//
// Invariant: outside a recording (ShortcutRecorder) a hot key is registered
// exactly when a shortcut is set and the service accepted it; a refused
// registration is silent and the shortcut stays stored and shown.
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

 signals:
  void shortcutChanged();
  // A press of the registered combination, delivered on the main thread.
  void pressed();

 private:
  platform::Defaults& defaults_;
  platform::GlobalHotKey& service_;
  std::optional<Shortcut> shortcut_;
  bool registered_ = false;
  bool handlerInstalled_ = false;
};
