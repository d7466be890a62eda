// KeyboardLayout: which keyboard the heat map draws — `macbook` (the default)
// or `full`. Stored under the defaults key "keyboardLayout" as its raw value;
// a stored text that names no case counts as absent.
#pragma once

#include "keyboard/KeyCap.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class KeyboardLayout {
 public:
  enum Value { macbook, full };

  static constexpr const char* kDefaultsKey = "keyboardLayout";

  constexpr KeyboardLayout(Value v = macbook) : v_(v) {}
  constexpr operator Value() const { return v_; }

  // Every case, in the order pickers list them.
  static constexpr std::array<Value, 2> allCases() { return {macbook, full}; }
  static std::optional<KeyboardLayout> fromRawValue(const QString& raw);
  // The stored setting: the default when absent or naming no case.
  static KeyboardLayout fromStored(const std::optional<QString>& raw);

  QString rawValue() const;  // "macbook", "full"
  QString title() const;     // "MacBook", "Full-size" (never translated)
  double width() const;      // in key units
  double height() const;
  const std::vector<KeyCap>& caps() const;  // in drawing order

 private:
  Value v_;
};
