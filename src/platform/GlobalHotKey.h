// GlobalHotKey: one system-wide key combination that reaches the application
// whichever application has the keyboard. The combination is a virtual key
// code (macOS numbering, KeyCodes.h) and a modifier mask in the hot-key
// numbering: command 0x100, shift 0x200, option 0x800, control 0x1000.
//
// At most one combination is registered at a time; `registerKey` replaces
// the previous one. A refused registration (another client holds the
// combination, the key has no Linux key, no server) reports false and leaves
// nothing registered; it is never fatal. The handler runs on the main thread
// for each press of the registered combination (a held key is one press).
#pragma once

#include "platform/EventTap.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
struct xcb_connection_t;

namespace platform {

class GlobalHotKey {
 public:
  using Handler = std::function<void()>;
  enum : uint32_t { command = 0x100, shift = 0x200, option = 0x800, control = 0x1000 };

  virtual ~GlobalHotKey() = default;
  // True when the combination is now registered.
  virtual bool registerKey(uint32_t code, uint32_t mods) = 0;
  virtual void unregisterKey() = 0;
  virtual bool registered() const = 0;
  virtual void setHandler(Handler handler) = 0;

  // The process's hot key service: X11 in an X11 session, else matched in
  // the stream of an own evdev keyboard source. Lives with the process.
  static GlobalHotKey& system();
};

// X11: XGrabKey-style grabs on the root window, one per Num Lock / Caps Lock
// variant so that the locks do not matter, on an own XCB connection read
// through a QSocketNotifier. Requests are checked one by one, so a refusal
// (BadAccess) is an answer, not an error handler's business. When the server
// goes away the grab is lost; a later registerKey connects again.
class X11GlobalHotKey : public QObject, public GlobalHotKey {
  Q_OBJECT
 public:
  // An empty name means $DISPLAY.
  explicit X11GlobalHotKey(QByteArray displayName = {}, QObject* parent = nullptr);
  ~X11GlobalHotKey() override;

  bool registerKey(uint32_t code, uint32_t mods) override;
  void unregisterKey() override;
  bool registered() const override { return keycode_.has_value(); }
  void setHandler(Handler handler) override { handler_ = std::move(handler); }

 private:
  bool connectDisplay();
  void disconnectDisplay();
  void drain();
  uint16_t numLockMask();

  QByteArray displayName_;
  Handler handler_;
  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::optional<uint8_t> keycode_;  // the grabbed X keycode
  uint16_t modMask_ = 0;            // its X modifier mask, locks excluded
  uint32_t lastRelease_ = 0;        // server time of the key's last release
};

// Without an X server: the combination is matched in a keyboard source's
// records (key-downs that are not repeats, with exactly the registered
// modifiers held). The source starts at the first registration; when it
// cannot listen, the registration is refused.
class TapGlobalHotKey : public GlobalHotKey {
 public:
  // `tap` may be null: then only records given to feed() are matched.
  explicit TapGlobalHotKey(std::unique_ptr<EventTap> tap);

  bool registerKey(uint32_t code, uint32_t mods) override;
  void unregisterKey() override { code_.reset(); }
  bool registered() const override { return code_.has_value(); }
  void setHandler(Handler handler) override { handler_ = std::move(handler); }

  void feed(const KeyEvent& e);

 private:
  std::unique_ptr<EventTap> tap_;
  Handler handler_;
  std::optional<int64_t> code_;
  uint64_t flags_ = 0;  // event-tap flags of the registered modifiers
};

}  // namespace platform
