#include "platform/GlobalHotKey.h"

#include "platform/EvdevEventTap.h"
#include "platform/KeyCodes.h"
#include "platform/SystemEventTap.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;

uint16_t xModifiers(uint32_t mods) {
  uint16_t m = 0;
  if (mods & GlobalHotKey::shift) m |= XCB_MOD_MASK_SHIFT;
  if (mods & GlobalHotKey::control) m |= XCB_MOD_MASK_CONTROL;
  if (mods & GlobalHotKey::option) m |= XCB_MOD_MASK_1;   // Alt
  if (mods & GlobalHotKey::command) m |= XCB_MOD_MASK_4;  // Super
  return m;
}

uint64_t tapFlags(uint32_t mods) {
  uint64_t f = 0;
  if (mods & GlobalHotKey::shift) f |= kShiftFlag;
  if (mods & GlobalHotKey::control) f |= kControlFlag;
  if (mods & GlobalHotKey::option) f |= kOptionFlag;
  if (mods & GlobalHotKey::command) f |= kCommandFlag;
  return f;
}

}  // namespace

GlobalHotKey& GlobalHotKey::system() {
  static GlobalHotKey* service = []() -> GlobalHotKey* {
    if (SystemEventTap::isX11Session()) return new X11GlobalHotKey();
    return new TapGlobalHotKey(std::make_unique<EvdevEventTap>());
  }();  // lives with the process
  return *service;
}

// ---- X11

X11GlobalHotKey::X11GlobalHotKey(QByteArray displayName, QObject* parent)
    : QObject(parent), displayName_(std::move(displayName)) {}

X11GlobalHotKey::~X11GlobalHotKey() { disconnectDisplay(); }

bool X11GlobalHotKey::connectDisplay() {
  if (connection_ && !xcb_connection_has_error(connection_)) return true;
  disconnectDisplay();
  int screenNumber = 0;
  xcb_connection_t* c =
      xcb_connect(displayName_.isEmpty() ? nullptr : displayName_.constData(), &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(c);
    return false;
  }
  connection_ = c;
  root_ = it.data->root;
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
  return true;
}

void X11GlobalHotKey::disconnectDisplay() {
  notifier_.reset();
  if (connection_) xcb_disconnect(connection_);
  connection_ = nullptr;
  keycode_.reset();
}

// The modifier bit that Num Lock sets on this server (Mod2 when the keymap
// does not say).
uint16_t X11GlobalHotKey::numLockMask() {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const uint8_t first = setup->min_keycode;
  const int count = setup->max_keycode - first + 1;
  std::vector<xcb_keycode_t> numLockKeys;
  if (auto* km = xcb_get_keyboard_mapping_reply(
          connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr)) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(km);
    const int per = km->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
      for (int j = 0; j < per; ++j)
        if (syms[k * per + j] == kNumLockKeysym) numLockKeys.push_back(xcb_keycode_t(first + k));
    std::free(km);
  }
  uint16_t mask = XCB_MOD_MASK_2;
  if (auto* mm = xcb_get_modifier_mapping_reply(
          connection_, xcb_get_modifier_mapping(connection_), nullptr)) {
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mm);
    const int per = mm->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod)
      for (int j = 0; j < per; ++j)
        for (xcb_keycode_t k : numLockKeys)
          if (codes[mod * per + j] == k) mask = uint16_t(1u << mod);
    std::free(mm);
  }
  return mask;
}

bool X11GlobalHotKey::registerKey(uint32_t code, uint32_t mods) {
  unregisterKey();
  const std::optional<int> linuxCode = linuxKeyCode(code);
  if (!linuxCode || *linuxCode + 8 > 255 || !connectDisplay()) return false;
  const auto keycode = static_cast<xcb_keycode_t>(*linuxCode + 8);
  const uint16_t base = xModifiers(mods);
  const uint16_t num = numLockMask();
  const uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, num, uint16_t(XCB_MOD_MASK_LOCK | num)};

  std::vector<xcb_void_cookie_t> cookies;
  for (uint16_t v : variants)
    cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, uint16_t(base | v), keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  bool refused = false;
  for (xcb_void_cookie_t cookie : cookies)
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      refused = true;  // BadAccess: another client holds the combination
      std::free(error);
    }
  if (refused || xcb_connection_has_error(connection_)) {
    // Drop the variants that were granted; a refused one is not ours.
    for (uint16_t v : variants) xcb_ungrab_key(connection_, keycode, root_, uint16_t(base | v));
    xcb_flush(connection_);
    return false;
  }
  keycode_ = keycode;
  modMask_ = base;
  lastRelease_ = 0;
  return true;
}

void X11GlobalHotKey::unregisterKey() {
  if (!keycode_) return;
  if (connection_ && !xcb_connection_has_error(connection_)) {
    // Wait for the server: once this returns, another client's grab of the
    // same combination is granted.
    std::free(xcb_request_check(
        connection_, xcb_ungrab_key_checked(connection_, *keycode_, root_, XCB_MOD_MASK_ANY)));
  }
  keycode_.reset();
}

void X11GlobalHotKey::drain() {
  if (!connection_) return;
  while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
      auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
      if (keycode_ && k->detail == *keycode_) {
        if (type == XCB_KEY_RELEASE) {
          lastRelease_ = k->time;
        } else if (k->time != lastRelease_ || lastRelease_ == 0) {
          // The server's auto-repeat sends release and press with one time
          // stamp: only a press after a real release counts.
          if (handler_) handler_();
        }
      }
    }
    std::free(e);
  }
  if (xcb_connection_has_error(connection_)) disconnectDisplay();
}

// ---- stream

TapGlobalHotKey::TapGlobalHotKey(std::unique_ptr<EventTap> tap) : tap_(std::move(tap)) {
  if (tap_) tap_->setHandler([this](const KeyEvent& e) { feed(e); });
}

bool TapGlobalHotKey::registerKey(uint32_t code, uint32_t mods) {
  code_.reset();
  if (tap_ && !tap_->start()) return false;
  code_ = code;
  flags_ = tapFlags(mods);
  return true;
}

void TapGlobalHotKey::feed(const KeyEvent& e) {
  constexpr uint64_t kModifiers = kShiftFlag | kControlFlag | kOptionFlag | kCommandFlag;
  if (!code_ || e.type != kKeyDown || e.autorepeat || e.code != *code_) return;
  if ((e.flags & kModifiers) != flags_) return;
  if (handler_) handler_();
}

}  // namespace platform
