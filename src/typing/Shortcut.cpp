/*
 * Converts the hot-key Shortcut between key presses, display text and stored JSON.
 * keyDownFromEvent turns a Qt key event into the virtual code, event-tap flags and characters that
 * fromKeyDown takes. fromKeyDown keeps only recordable combinations and chooses their display key,
 * and display prefixes that key with modifier symbols. toJson writes the three members; fromJson
 * reads them back and rejects anything malformed.
 */
#include "typing/Shortcut.h"

#include "platform/EventTap.h"
#include "platform/KeyCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>

#include <limits>

namespace {

// Keys shown by name instead of their characters.
QString namedKey(int64_t code) {
  // Codes not listed return an empty string, which makes fromKeyDown fall back to the key's
  // characters.
  switch (code) {
    case 49: return QStringLiteral("Space");
    case 36: return QStringLiteral("\u21A9");  // ↩
    case 48: return QStringLiteral("\u21E5");  // ⇥
    case 53: return QStringLiteral("\u238B");  // ⎋
    case 122: return QStringLiteral("F1");
    case 120: return QStringLiteral("F2");
    case 99: return QStringLiteral("F3");
    case 118: return QStringLiteral("F4");
    case 96: return QStringLiteral("F5");
    case 97: return QStringLiteral("F6");
    case 98: return QStringLiteral("F7");
    case 100: return QStringLiteral("F8");
    case 101: return QStringLiteral("F9");
    case 109: return QStringLiteral("F10");
    case 103: return QStringLiteral("F11");
    case 111: return QStringLiteral("F12");
    default: return QString();
  }
}

// Accepts only whole numbers from 0 to the uint32 maximum. The range test comes first, so the cast
// to uint64_t that detects fractions only sees values in range. For example, 17.5 casts to 17,
// which differs from 17.5, so it is refused.
std::optional<uint32_t> uint32Member(const QJsonObject& o, const char* name) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (d < 0 || d > std::numeric_limits<uint32_t>::max() || d != static_cast<double>(static_cast<uint64_t>(d)))
    return std::nullopt;
  return static_cast<uint32_t>(d);
}

}  // namespace

Shortcut Shortcut::standard() { return {17, control | option, QStringLiteral("T")}; }

QString Shortcut::display() const {
  QString s;
  // Symbols always come in this order, whatever the bit values. So standard() displays as "⌃⌥T".
  if (mods & control) s += QChar(0x2303);
  if (mods & option) s += QChar(0x2325);
  if (mods & shift) s += QChar(0x21E7);
  if (mods & command) s += QChar(0x2318);
  return s + key;
}

std::optional<Shortcut> Shortcut::fromKeyDown(int64_t code, uint64_t flags,
                                              const QString& chars) {
  using namespace platform;
  Shortcut s;
  if (flags & kCommandFlag) s.mods |= command;
  if (flags & kOptionFlag) s.mods |= option;
  if (flags & kControlFlag) s.mods |= control;
  if (flags & kShiftFlag) s.mods |= shift;
  // The mods are checked before any key name is worked out. A press with only Shift, or with no
  // modifier, yields nothing.
  if (!s.recordable()) return std::nullopt;
  s.key = namedKey(code);
  // Letters are upper-cased, so "t" is shown as "T".
  if (s.key.isEmpty()) s.key = chars.isEmpty() ? QStringLiteral("?") : chars.toUpper();
  s.code = static_cast<uint32_t>(code);
  return s;
}

QByteArray Shortcut::toJson() const {
  QJsonObject o;
  // Written as qint64, which holds every uint32 value exactly.
  o.insert(QStringLiteral("code"), static_cast<qint64>(code));
  o.insert(QStringLiteral("mods"), static_cast<qint64>(mods));
  o.insert(QStringLiteral("key"), key);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Shortcut> Shortcut::fromJson(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  const std::optional<uint32_t> code = uint32Member(o, "code");
  const std::optional<uint32_t> mods = uint32Member(o, "mods");
  const QJsonValue key = o.value(QStringLiteral("key"));
  if (!code || !mods || !key.isString()) return std::nullopt;
  return Shortcut{*code, *mods, key.toString()};
}

KeyDown keyDownFromEvent(const QKeyEvent& event) {
  KeyDown k;
  const quint32 scan = event.nativeScanCode();
  // Scan codes of 8 or less leave code empty, which makes the recorder beep.
  if (scan > 8) k.code = platform::macKeyCode(static_cast<int>(scan) - 8);
  const Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier) k.flags |= platform::kShiftFlag;
  if (m & Qt::ControlModifier) k.flags |= platform::kControlFlag;
  if (m & Qt::AltModifier) k.flags |= platform::kOptionFlag;
  if (m & Qt::MetaModifier) k.flags |= platform::kCommandFlag;
  // Fixed text comes first. Qt key values from 0x20 up to below 0x01000000 are Unicode characters,
  // so they are used directly; special keys fall through to the event's text.
  const std::optional<QString> fixed = k.code ? platform::fixedKeyText(*k.code) : std::nullopt;
  const int key = event.key();
  if (fixed) k.chars = *fixed;
  else if (key >= 0x20 && key < 0x01000000) {
    const char32_t c = static_cast<char32_t>(key);
    k.chars = QString::fromUcs4(&c, 1);
  }
  else k.chars = event.text();
  return k;
}
