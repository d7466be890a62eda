/*
 * Defines the two static WordStyle presets, the font and cell width derived from a style's size,
 * and the shared error and untyped colours, each built once on first use.
 */
#include "typing/WordStyle.h"

#include "platform/Theme.h"

#include <QFontMetricsF>

const WordStyle& WordStyle::window() {
  static const WordStyle s{26, 748, 46, 3, false};
  return s;
}

const WordStyle& WordStyle::panel() {
  static const WordStyle s{17, 420, 30, 2, true};
  return s;
}

QFont WordStyle::font() const { return theme::font(size, QFont::Normal, true); }

// The cell is measured from the width of 'm' in the style's own font, so it follows the size.
double WordStyle::cellWidth() const {
  return QFontMetricsF(font()).horizontalAdvance(QStringLiteral("m"));
}

const QColor& errorColor() {
  static const QColor c = QColor::fromRgbF(1.0f, 0.3f, 0.35f, 1.0f);
  return c;
}

const QColor& untypedColor() {
  static const QColor c = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.28f);
  return c;
}
