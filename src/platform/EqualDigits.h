// EqualDigits: text whose digits all take the same width (the look of the
// "tnum" font feature, which Qt 6.4 cannot ask a font for), so that counts
// line up in columns and do not jitter as they change.
//
// With a font whose ten digits already share one advance (DejaVu Sans, most
// monospaced fonts) everything here is Qt's own measuring and drawing. With
// one whose digits differ (Cantarell, GNOME's interface font) every decimal
// digit is set in a cell as wide as the font's widest digit, centred in it;
// the other characters keep their own advances, each run drawn as one piece.
// Widths are in the font's pixels; drawing uses the painter's font.
#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QPointF;
class QRectF;

namespace equal_digits {

// Whether the font's digits 0-9 already share one advance.
bool native(const QFont& font);
// The width of `text` with equal digits.
double advance(const QFont& font, const QString& text);
// `text` cut at the end with an ellipsis to at most `width` (whole when it
// fits).
QString elided(const QFont& font, const QString& text, double width);
// Draws `text` from the baseline point `origin`.
void draw(QPainter& painter, const QPointF& origin, const QString& text);
// Draws `text` on one line in `rect`, placed by `alignment` as
// QPainter::drawText places it.
void draw(QPainter& painter, const QRectF& rect, int alignment, const QString& text);

}  // namespace equal_digits
