/*
 * Turns a Qt key event into a toolkit-neutral KeyPress, then maps a KeyPress to the action the
 * typing test takes. keyPressFromEvent fills in the named key, the modifier bits, the caller's
 * phase and the produced text. classifyTestKey tests these in a fixed order, so an earlier rule
 * shadows later ones: Escape closes even with Command held, while Command+Backspace falls to the
 * Command rule and is ignored.
 */
#include "typing/TestKeys.h"

#include "typing/Graphemes.h"

#include <QKeyEvent>

#include <algorithm>

#include <unicode/uchar.h>

KeyPress keyPressFromEvent(const QKeyEvent& event, KeyPress::Phase phase) {
  KeyPress p;
  switch (event.key()) {
    case Qt::Key_Escape: p.key = KeyPress::Key::escape; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: p.key = KeyPress::Key::tab; break;
    case Qt::Key_Return: p.key = KeyPress::Key::returnKey; break;
    case Qt::Key_Backspace: p.key = KeyPress::Key::deleteKey; break;
    default: p.key = KeyPress::Key::other; break;
  }
  // Each Qt modifier flag sets its own bit independently, so Shift+Control gives shift|control =
  // 3.
  const Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier) p.modifiers |= KeyPress::shift;
  if (m & Qt::ControlModifier) p.modifiers |= KeyPress::control;
  if (m & Qt::AltModifier) p.modifiers |= KeyPress::option;
  if (m & Qt::MetaModifier) p.modifiers |= KeyPress::command;
  p.phase = phase;
  // The text may be empty, as for a bare modifier, or may hold several code points;
  // classifyTestKey filters both cases.
  p.characters = event.text();
  return p;
}

namespace {

bool isLineBreak(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControlOrFormat(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

}  // namespace

KeyAction classifyTestKey(const KeyPress& press, bool finished) {
  using Kind = KeyAction::Kind;
  if (press.key == KeyPress::Key::escape) return {Kind::close, false, {}};
  if (press.key == KeyPress::Key::tab ||
      (finished && press.key == KeyPress::Key::returnKey))
    return {Kind::restart, false, {}};
  if (press.has(KeyPress::command)) return {};
  if (press.key == KeyPress::Key::deleteKey)
    return {Kind::backspace,
            press.has(KeyPress::option) || press.has(KeyPress::control),
            {}};
  // Repeats of Delete were already returned above, so only repeats of typing keys are dropped
  // here.
  if (press.phase == KeyPress::Phase::repeat) return {};
  if (graphemeCount(press.characters) != 1) return {};
  const QString& ch = press.characters;
  if (ch == QStringLiteral(" ")) return {Kind::type, false, ch};
  // Only the first code point decides the line-break and whitespace rules; the control/format rule
  // drops the press only when every code point of the cluster matches.
  const QList<uint> scalars = ch.toUcs4();
  if (isLineBreak(scalars.first())) return {};
  if (u_hasBinaryProperty(static_cast<UChar32>(scalars.first()),
                          UCHAR_WHITE_SPACE))
    return {};
  if (std::all_of(scalars.begin(), scalars.end(), isControlOrFormat)) return {};
  return {Kind::type, false, ch};
}
