// WordStyle: the drawing parameters of a words view, and the two colours the
// typing views share. `window` is the test window's look, `panel` the mini
// test panel's; they differ only in these numbers.
//
// Units: points (device-independent pixels). Every character of the words is
// assumed to take exactly one cell of the monospaced font, `cellWidth` wide.
#pragma once

#include <QColor>
#include <QFont>

struct WordStyle {
  double size = 0;    // font size of the words
  double width = 0;   // width of the word area
  double lineH = 0;   // height of one line
  int lines = 0;      // number of lines shown
  bool mini = false;  // panel variant: no hint line, no progress bar

  static const WordStyle& window();  // 26, 748, 46, 3, false
  static const WordStyle& panel();   // 17, 420, 30, 2, true

  // The monospaced system font of `size`, regular weight.
  QFont font() const;
  // Advance width of "m" in font(), measured by the platform.
  double cellWidth() const;
  // Height of the caret bar: 1.2 font sizes.
  double caretHeight() const { return size * 1.2; }
};

// Wrong characters of the words and the crosses of the result chart.
const QColor& errorColor();
// Characters not typed yet.
const QColor& untypedColor();
