/*
 * Wraps the words into lines by character cells and turns each line into coloured grapheme runs.
 * layoutWords assigns word indices to lines no wider than maxChars and records the caret's line
 * and column; visibleLines picks which lines to show around the caret; caretPosition turns them
 * into points; lineText colours each grapheme by comparing what was typed with what was expected.
 */
#include "typing/WordsLayout.h"

#include "typing/Graphemes.h"

#include <algorithm>
#include <cmath>

namespace {

QColor withOpacity(QColor c, double a) {
  c.setAlphaF(static_cast<float>(a));
  return c;
}

}  // namespace

// Whole cells that fit: a width of 748 with cells 14.3 wide gives 52; a cell width of zero or less
// gives 0.
int maxChars(double width, double cellWidth) {
  if (cellWidth <= 0) return 0;
  return static_cast<int>(std::trunc(width / cellWidth));
}

WordsLayout layoutWords(const QStringList& words, const QStringList& typed,
                        int maxChars) {
  WordsLayout out;
  out.lines.emplace_back();
  int64_t used = 0;
  const qsizetype inProgress = typed.size() - 1;
  // Lays out at most the 40 words after the last typed one.
  for (qsizetype i = 0; i < words.size() && i <= typed.size() + 39; ++i) {
    int64_t len = graphemeCount(words[i]);
    // A word typed longer than expected takes the typed length, so its extra characters have room.
    if (i < typed.size()) len = std::max(len, graphemeCount(typed[i]));
    // A word moves to a new line when the space plus its length would exceed maxChars: with 7
    // cells used, a 3-letter word needs 11 > 10 and wraps; the first word of a line is always
    // placed.
    if (!out.lines.back().empty() && used + 1 + len > maxChars) {
      out.lines.push_back({static_cast<int>(i)});
      used = len;
    } else if (!out.lines.back().empty()) {
      out.lines.back().push_back(static_cast<int>(i));
      used += 1 + len;
    } else {
      out.lines.back().push_back(static_cast<int>(i));
      used = len;
    }
    if (i == inProgress) {
      // The caret column is the word's start plus its typed graphemes: after "hello that" with
      // "th" typed, 10 - 4 + 2 = 8.
      out.col = static_cast<int>(used - len + graphemeCount(typed[i]));
      out.line = static_cast<int>(out.lines.size() - 1);
    }
  }
  return out;
}

const QColor& underlineColor() {
  static const QColor c = withOpacity(errorColor(), 0.8);
  return c;
}

StyledLine lineText(const std::vector<int>& line, const QStringList& words,
                    const QStringList& typed) {
  static const QColor white(Qt::white);
  static const QColor extra = withOpacity(errorColor(), 0.55);
  StyledLine out;
  for (size_t n = 0; n < line.size(); ++n) {
    const int i = line[n];
    if (n > 0) out.push_back({QStringLiteral(" "), QColor(), false});
    const std::vector<QString> w = graphemes(words.value(i));
    const std::vector<QString> t =
        i < typed.size() ? graphemes(typed[i]) : std::vector<QString>();
    // Only finished words, the ones before the word in progress, are marked wrong as a whole.
    const bool wrong =
        i < typed.size() - 1 && !canonicallyEqual(typed[i], words[i]);
    const size_t count = std::max(w.size(), t.size());
    for (size_t j = 0; j < count; ++j) {
      if (j < w.size() && j < t.size())
        out.push_back({w[j], canonicallyEqual(t[j], w[j]) ? white : errorColor(), wrong});
      else if (j < t.size())
        out.push_back({t[j], extra, wrong});
      else
        out.push_back({w[j], untypedColor(), wrong});
    }
  }
  return out;
}

VisibleLines visibleLines(const WordsLayout& layout, int shownLines) {
  const int count = static_cast<int>(layout.lines.size());
  const int first = std::max(0, layout.line - 1);
  return {first, std::min(count, first + shownLines)};
}

QPointF caretPosition(const WordsLayout& layout, int first,
                      const WordStyle& style, double cellWidth) {
  // The caret is centred in its line: in the window style (46 - 31.2) / 2 = 7.4 points down, and
  // one point left of its cell.
  return {cellWidth * layout.col - 1,
          (style.lineH - style.caretHeight()) * 0.5 +
              (layout.line - first) * style.lineH};
}
