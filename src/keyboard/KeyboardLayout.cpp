/*
 * Maps each layout to its stored text, title, size in key units and cap table. fromRawValue
 * compares case-sensitively against every case's rawValue, and fromStored falls back to macbook
 * when the text is absent or matches none, so "Full" gives macbook.
 */
#include "keyboard/KeyboardLayout.h"

#include "keyboard/Keys.h"

std::optional<KeyboardLayout> KeyboardLayout::fromRawValue(const QString& raw) {
  for (KeyboardLayout l : allCases())
    if (l.rawValue() == raw) return l;
  return std::nullopt;
}

KeyboardLayout KeyboardLayout::fromStored(const std::optional<QString>& raw) {
  if (!raw) return KeyboardLayout();
  return fromRawValue(*raw).value_or(KeyboardLayout());
}

QString KeyboardLayout::rawValue() const {
  return v_ == full ? QStringLiteral("full") : QStringLiteral("macbook");
}

QString KeyboardLayout::title() const {
  return v_ == full ? QStringLiteral("Full-size") : QStringLiteral("MacBook");
}

double KeyboardLayout::width() const { return v_ == full ? 23 : 15; }

double KeyboardLayout::height() const { return v_ == full ? 6.25 : 5.65; }

const std::vector<KeyCap>& KeyboardLayout::caps() const {
  return v_ == full ? Keys::full() : Keys::macbook();
}
