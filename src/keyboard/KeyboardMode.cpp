/*
 * Converts the mode to and from its stored text; parsing compares case-sensitively with each
 * case's rawValue and falls back to usage.
 */
#include "keyboard/KeyboardMode.h"

std::optional<KeyboardMode> KeyboardMode::fromRawValue(const QString& raw) {
  for (KeyboardMode m : allCases())
    if (m.rawValue() == raw) return m;
  return std::nullopt;
}

KeyboardMode KeyboardMode::fromStored(const std::optional<QString>& raw) {
  if (!raw) return KeyboardMode();
  return fromRawValue(*raw).value_or(KeyboardMode());
}

QString KeyboardMode::rawValue() const {
  return v_ == heatmap ? QStringLiteral("heatmap") : QStringLiteral("usage");
}
