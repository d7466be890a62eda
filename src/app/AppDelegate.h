// AppDelegate: finishes the launch and keeps the presentation in step with
// the windows.
//
// At launch, in order: creates the global hot key; on the very first launch
// ("didInit" unset) sets "didInit" and then turns launch at login on, so a
// failed registration is not retried and a later "off" is respected; starts
// watching every window close; and, when the session started the process as
// a login item, closes every scene window (shown or not) on the next turn and
// goes accessory.
//
// Close check, one event-loop turn after any window is about to close: when
// no scene window is left visible, the presentation becomes accessory.
// Only scene windows count; the mini panel, menus and tooltips never do.
// Closing the last window never ends the application. Main thread only.
#pragma once

#include "platform/Activation.h"
#include "platform/Defaults.h"
#include "platform/Scenes.h"

#include <QObject>

#include <functional>

class Store;

class AppDelegate : public QObject {
  Q_OBJECT
 public:
  struct Services {
    platform::Defaults* defaults;
    std::function<Store&()> store;  // built on first use
    platform::Scenes* scenes;
    platform::Activation* activation;
    std::function<void()> createHotKey;  // may be empty
  };

  explicit AppDelegate(Services services, QObject* parent = nullptr);

  void applicationDidFinishLaunching(bool launchedAtLogin);
  static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closeCheck();
  void loginItemClose();

  Services services_;
  bool watching_ = false;
};
