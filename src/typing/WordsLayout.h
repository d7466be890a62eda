// WordsLayout: where the words of a test go on screen, computed without any
// widget. Words are laid out left to right in lines of `maxChars` cells of a
// monospaced font, one blank cell between words; each character (a
// user-perceived character) takes one cell. The words view draws what these
// functions return and nothing else.
#pragma once

#include "typing/WordStyle.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

struct WordsLayout {
  std::vector<std::vector<int>> lines;  // word indices per line; line 0 starts with word 0
  int line = 0;                         // the line of the word in progress
  int col = 0;                          // the caret's cell on that line
};

// One cell of a drawn line.
struct StyledChar {
  QString text;            // one character, or the blank between two words
  QColor color;            // invalid for the uncoloured blank
  bool underline = false;  // solid underline in underlineColor()
};
using StyledLine = std::vector<StyledChar>;

// Cells that fit on a line: width / cellWidth cut toward zero.
int maxChars(double width, double cellWidth);

// Lays out the words up to 40 beyond the word in progress (the last element
// of `typed`). A word already typed takes the larger of its target and typed
// lengths, so extra characters can push it onto the next line; a word longer
// than a line gets a line of its own.
WordsLayout layoutWords(const QStringList& words, const QStringList& typed,
                        int maxChars);

// The cells of one line: each target character white when typed right,
// errorColor when typed wrong, untypedColor when not typed (yet); typed
// characters beyond the target in errorColor at 0.55. A finished word that is
// not exactly right is underlined throughout (not the blank before it).
StyledLine lineText(const std::vector<int>& line, const QStringList& words,
                    const QStringList& typed);
const QColor& underlineColor();  // errorColor at 0.8

// Lines drawn: [first, end). Line 0 stays on top while the caret is on line 0
// or 1; from line 2 on the caret's line is the second one shown.
struct VisibleLines {
  int first = 0;
  int end = 0;
};
VisibleLines visibleLines(const WordsLayout& layout, int shownLines);

// Top-left corner of the caret bar relative to the first line shown: one
// point left of its cell, vertically centred on its line.
QPointF caretPosition(const WordsLayout& layout, int first,
                      const WordStyle& style, double cellWidth);
