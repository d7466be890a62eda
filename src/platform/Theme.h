// Theme: the one look of every window — Fusion style, dark palette, one
// accent colour, and the text roles the views use.
//
// Units: sizes are device-independent pixels, which is what a "point" of the
// views means everywhere in Velquist; fonts are sized with setPixelSize so a
// 13-point role is 13 pixels tall at scale 1.
#pragma once

#include <QColor>
#include <QFont>

class QApplication;

namespace theme {

enum class TextRole {
  largeTitle,   // 26
  title,        // 22
  title2,       // 17
  title3,       // 15
  headline,     // 13 semibold
  body,         // 13
  callout,      // 12
  subheadline,  // 11
  footnote,     // 10
  caption,      // 10
  caption2,     // 10 (lighter use)
};

// Fusion style, dark palette with the accent colour as highlight.
void apply(QApplication& app);

QColor accent();
QColor windowBackground();
QColor cardBackground();     // the fill of a titled card
QColor text();               // primary text
QColor secondaryText();      // text at the secondary opacity
QColor tertiaryText();       // text at the tertiary opacity
constexpr double kSecondaryOpacity = 0.55;
constexpr double kTertiaryOpacity = 0.28;
// `c` with its opacity replaced by `alpha` (0 to 1).
QColor withAlpha(QColor c, double alpha);

QFont font(TextRole role);
// A system font of the given size and weight; `monospaced` picks the fixed
// system font, `rounded` a rounded face where the system has one.
QFont font(double pixelSize, QFont::Weight weight = QFont::Normal,
           bool monospaced = false);

}  // namespace theme
