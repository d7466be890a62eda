// KeyboardMode: how the heat map colours its keys — `usage` (the default,
// accent tint by presses) or `heatmap` (a blurred heat glow). Stored under
// the defaults key "keyboardMode" as its raw value; a stored text that names
// no case counts as absent.
#pragma once

#include <QString>

#include <array>
#include <optional>

class KeyboardMode {
 public:
  enum Value { usage, heatmap };

  static constexpr const char* kDefaultsKey = "keyboardMode";

  constexpr KeyboardMode(Value v = usage) : v_(v) {}
  constexpr operator Value() const { return v_; }

  static constexpr std::array<Value, 2> allCases() { return {usage, heatmap}; }
  static std::optional<KeyboardMode> fromRawValue(const QString& raw);
  // The stored setting: the default when absent or naming no case.
  static KeyboardMode fromStored(const std::optional<QString>& raw);

  QString rawValue() const;  // "usage", "heatmap"

 private:
  Value v_;
};
