#include "platform/KeyTranslator.h"

#include "platform/KeyCodes.h"

#include <vector>

namespace platform {
namespace {

// X keycodes and xkb keycodes are the evdev code + 8.
xkb_keycode_t xkbKey(int linuxCode) { return xkb_keycode_t(linuxCode + 8); }

// The text an xkbcommon getter writes (snprintf-like: it returns the length
// it needs), through a bigger buffer when the small one is short.
template <typename Get>
QString utf8(Get get) {
  char small[64];
  const int n = get(small, sizeof small);
  if (n <= 0) return {};
  if (size_t(n) < sizeof small) return QString::fromUtf8(small, n);
  std::vector<char> big(size_t(n) + 1);
  get(big.data(), big.size());
  return QString::fromUtf8(big.data(), n);
}

}  // namespace

KeyTranslator::KeyTranslator() = default;
KeyTranslator::~KeyTranslator() = default;

void KeyTranslator::setKeymap(xkb_keymap* keymap) {
  const uint32_t mods = lockedMods();
  const uint32_t group = lockedGroup();
  state_.reset();
  keymap_.reset(keymap ? xkb_keymap_ref(keymap) : nullptr);
  if (!keymap_) return;
  state_.reset(xkb_state_new(keymap_.get()));
  if (!state_) return;
  shift_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
  control_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
  alt_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_ALT);
  logo_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_LOGO);
  levelThree_ = xkb_keymap_mod_get_index(keymap, "Mod5");
  for (int code : down_) {
    const auto mac = macKeyCode(code);
    if (mac && modifierFlag(*mac) != 0) apply(code, XKB_KEY_DOWN);
  }
  setLocks(mods, group);
}

void KeyTranslator::setLocks(uint32_t lockedMods, uint32_t lockedGroup) {
  if (!state_) return;
  xkb_state* s = state_.get();
  xkb_state_update_mask(s, xkb_state_serialize_mods(s, XKB_STATE_MODS_DEPRESSED),
                        xkb_state_serialize_mods(s, XKB_STATE_MODS_LATCHED), lockedMods,
                        xkb_state_serialize_layout(s, XKB_STATE_LAYOUT_DEPRESSED),
                        xkb_state_serialize_layout(s, XKB_STATE_LAYOUT_LATCHED), lockedGroup);
}

uint32_t KeyTranslator::lockedMods() const {
  return state_ ? xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED) : 0;
}

uint32_t KeyTranslator::lockedGroup() const {
  return state_ ? xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_LOCKED) : 0;
}

void KeyTranslator::setComposeTable(xkb_compose_table* table) {
  compose_.reset(table ? xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS) : nullptr);
}

void KeyTranslator::apply(int linuxCode, xkb_key_direction direction) {
  if (state_) xkb_state_update_key(state_.get(), xkbKey(linuxCode), direction);
}

uint64_t KeyTranslator::flags() const {
  uint64_t f = 0;
  if (state_) {
    auto active = [&](xkb_mod_index_t i) {
      return i != XKB_MOD_INVALID &&
             xkb_state_mod_index_is_active(state_.get(), i, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (active(shift_)) f |= kShiftFlag;
    if (active(control_)) f |= kControlFlag;
    if (active(alt_) || active(levelThree_)) f |= kOptionFlag;
    if (active(logo_)) f |= kCommandFlag;
    return f;
  }
  for (int code : down_)
    if (const auto mac = macKeyCode(code)) f |= modifierFlag(*mac);
  return f;
}

QString KeyTranslator::text(int64_t macCode, int linuxCode) const {
  if (auto fixed = fixedKeyText(macCode)) return *fixed;
  if (!state_) return {};
  return utf8([&](char* buffer, size_t size) {
    return xkb_state_key_get_utf8(state_.get(), xkbKey(linuxCode), buffer, size);
  });
}

QString KeyTranslator::typed(std::optional<int64_t> macCode, int linuxCode) {
  QString own = macCode ? text(*macCode, linuxCode) : QString();
  if (!compose_ || !state_) return own;
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_.get(), xkbKey(linuxCode));
  if (sym == XKB_KEY_NoSymbol ||
      xkb_compose_state_feed(compose_.get(), sym) == XKB_COMPOSE_FEED_IGNORED)
    return own;
  switch (xkb_compose_state_get_status(compose_.get())) {
    case XKB_COMPOSE_COMPOSING:
      return {};
    case XKB_COMPOSE_COMPOSED: {
      const QString result = utf8([&](char* buffer, size_t size) {
        return xkb_compose_state_get_utf8(compose_.get(), buffer, size);
      });
      xkb_compose_state_reset(compose_.get());
      return result;
    }
    case XKB_COMPOSE_CANCELLED:
      xkb_compose_state_reset(compose_.get());
      return own;
    case XKB_COMPOSE_NOTHING:
      break;
  }
  return own;
}

std::optional<KeyEvent> KeyTranslator::translate(int linuxCode, Action action) {
  const auto mac = macKeyCode(linuxCode);
  const bool modifier = mac && isModifierKey(*mac);
  switch (action) {
    case Action::release: {
      if (down_.erase(linuxCode) == 0) return std::nullopt;
      apply(linuxCode, XKB_KEY_UP);
      if (!mac) return std::nullopt;
      return KeyEvent{modifier ? kFlagsChanged : kKeyUp, *mac, {}, flags(), false};
    }
    case Action::repeat: {
      if (modifier) return std::nullopt;
      const QString chars = typed(mac, linuxCode);
      if (!mac) return std::nullopt;
      return KeyEvent{kKeyDown, *mac, chars, flags(), true};
    }
    case Action::press: {
      const bool wasDown = down_.count(linuxCode) > 0;
      if (wasDown && modifier) return std::nullopt;
      const QString chars = typed(modifier ? std::nullopt : mac, linuxCode);
      const uint64_t before = flags();
      if (!wasDown) {
        down_.insert(linuxCode);
        apply(linuxCode, XKB_KEY_DOWN);
      }
      if (!mac) return std::nullopt;
      if (modifier) return KeyEvent{kFlagsChanged, *mac, {}, flags(), false};
      return KeyEvent{kKeyDown, *mac, chars, before, false};
    }
  }
  return std::nullopt;
}

}  // namespace platform
