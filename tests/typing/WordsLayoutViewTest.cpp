// Line layout, colouring, visible lines and caret geometry of the words view,
// as plain functions over word lists and a cell width.
#include "typing/WordsLayout.h"

#include <gtest/gtest.h>

namespace {

// Tests the words view's layout as pure functions. layoutWords breaks the word list into lines of
// word indices for a cell count and reports the caret's line and column from the typed words.
// lineText turns one line's indices into styled characters. visibleLines picks the window of lines
// to draw around the caret, and caretPosition turns line and column into points for a WordStyle
// and cell width. kWhite is the colour expected for correctly typed letters.
const QColor kWhite(Qt::white);

// Returns c with alpha a; used to build the expected colours of extra letters (0.55) and of the
// underline (0.8).
QColor faded(QColor c, double a) {
  c.setAlphaF(static_cast<float>(a));
  return c;
}

QStringList repeat(const QString& w, int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << w;
  return out;
}

// Joins the characters' texts so a styled line can be compared as one string.
QString textOf(const StyledLine& line) {
  QString s;
  for (const StyledChar& c : line) s += c.text;
  return s;
}

TEST(WordsLayoutView, WindowWidthAtCellWidth15_6Holds47Cells) {
  // 748 / 15.6 ≈ 47.95, cut to 47 whole cells.
  EXPECT_EQ(maxChars(748, 15.6), 47);
  // Twelve 3-letter words fill 3 + 11 x 4 = 47 cells; the thirteenth wraps.
  const WordsLayout l = layoutWords(repeat("the", 20), {QString()}, 47);
  ASSERT_GE(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].size(), 12u);
  // The second line starts with word index 12.
  EXPECT_EQ(l.lines[1].front(), 12);
}

TEST(WordsLayoutView, BeforeTypingCaretAtStartAndEverythingUntyped) {
  const QStringList words{"the", "be", "of"};
  const WordsLayout l = layoutWords(words, {QString()}, 47);
  EXPECT_EQ(l.line, 0);
  EXPECT_EQ(l.col, 0);
  const StyledLine line = lineText(l.lines[0], words, {QString()});
  EXPECT_EQ(textOf(line), "the be of");
  for (const StyledChar& c : line) {
    if (c.text == " ") {
      // Blanks between words carry no colour (an invalid QColor), while letters not yet typed take
      // the untyped colour.
      EXPECT_FALSE(c.color.isValid());
    } else {
      EXPECT_EQ(c.color, untypedColor());
    }
    EXPECT_FALSE(c.underline);
  }
  const QPointF at = caretPosition(l, 0, WordStyle::window(), 15.6);
  EXPECT_DOUBLE_EQ(at.x(), -1);  // one point left of the first character
}

struct Colouring {
  const char* name;
  QStringList typed;
  QString text;  // the characters drawn for word 0 ("the")
  std::vector<QColor> colors;
  bool underlined;
  int col;  // caret column when word 0 is in progress, -1 otherwise
};

TEST(WordsLayoutView, ColouringOfOneWord) {
  const QColor extra = faded(errorColor(), 0.55);
  // Letters typed right are white and a wrong letter is error-coloured; letters beyond the word
  // are drawn in the faded error colour. A finished word with a missing or extra letter is
  // underlined and keeps its untyped letters, and while word 0 is in progress the caret column is
  // its typed length, so "there" gives 5.
  const std::vector<Colouring> cases = {
      {"wrong third letter", {"thw"}, "the", {kWhite, kWhite, errorColor()}, false, 3},
      {"extra letters", {"there"}, "there", {kWhite, kWhite, kWhite, extra, extra}, false, 5},
      {"finished early", {"th", ""}, "the", {kWhite, kWhite, untypedColor()}, true, -1},
      {"finished right", {"the", ""}, "the", {kWhite, kWhite, kWhite}, false, -1},
      {"wrong word in progress never underlined", {"xyz"}, "the",
       {errorColor(), errorColor(), errorColor()}, false, 3},
      {"finished with extras", {"thee", ""}, "thee",
       {kWhite, kWhite, kWhite, extra}, true, -1},
  };
  const QStringList words{"the", "be", "of"};
  for (const Colouring& c : cases) {
    SCOPED_TRACE(c.name);
    const WordsLayout l = layoutWords(words, c.typed, 47);
    const StyledLine line = lineText({0}, words, c.typed);
    EXPECT_EQ(textOf(line), c.text);
    ASSERT_EQ(line.size(), c.colors.size());
    for (size_t j = 0; j < line.size(); ++j) {
      EXPECT_EQ(line[j].color, c.colors[j]) << j;
      EXPECT_EQ(line[j].underline, c.underlined) << j;
    }
    // Rows where typing has moved past word 0 have no caret column to check.
    if (c.col >= 0) {
      EXPECT_EQ(l.col, c.col);
    }
  }
}

TEST(WordsLayoutView, UnderlineCoversTheWordButNotTheBlankBeforeIt) {
  const QStringList words{"be", "the", "of"};
  const QStringList typed{"be", "th", ""};
  // Indices 0, 1 and 2 give "be the of": character 2 is the blank before "the", 3 to 5 are its
  // letters, and 6 is the blank after it.
  const StyledLine line = lineText({0, 1, 2}, words, typed);
  ASSERT_EQ(textOf(line), "be the of");
  EXPECT_FALSE(line[2].underline);  // the blank
  for (int j = 3; j < 6; ++j) EXPECT_TRUE(line[j].underline) << j;
  EXPECT_FALSE(line[6].underline);
  // The underline colour is the error colour at 0.8 alpha.
  EXPECT_EQ(underlineColor(), faded(errorColor(), 0.8));
}

TEST(WordsLayoutView, ExtraLettersPushTheWordToTheNextLine) {
  // Eleven "the" (43 cells) then "be": 43 + 1 + 2 = 46 fits in 47 ...
  QStringList words = repeat("the", 11);
  words << "be" << "of";
  QStringList typed = repeat("the", 11);
  typed << "b";
  EXPECT_EQ(layoutWords(words, typed, 47).line, 0);
  // ... but "beyond" (6 cells) does not: it moves, caret with it.
  typed.last() = "beyond";
  const WordsLayout l = layoutWords(words, typed, 47);
  EXPECT_EQ(l.line, 1);
  // The caret sits after the six typed letters on the new line, which now starts with word 11.
  EXPECT_EQ(l.col, 6);
  EXPECT_EQ(l.lines[1].front(), 11);
}

TEST(WordsLayoutView, OverlongWordTakesALineOfItsOwn) {
  const QStringList words{"a", "abcdefghij", "b"};
  // With 5 cells, the 10-letter word is not split but placed alone on the middle line.
  const WordsLayout l = layoutWords(words, {QString()}, 5);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(l.lines[1], std::vector<int>{1});
}

TEST(WordsLayoutView, LaysOutAtMostFortyWordsBeyondTheWordInProgress) {
  // Of 120 words with two typed and the third in progress, the count laid out shows where the
  // layout stops.
  size_t laidOut = 0;
  for (const auto& line : layoutWords(repeat("a", 120), {"a", "a", ""}, 47).lines)
    laidOut += line.size();
  EXPECT_EQ(laidOut, 43u);  // words 0 ... typed.count + 39
}

TEST(WordsLayoutView, VisibleLinesFollowTheCaretFromLineTwoOn) {
  struct Case {
    int caretLine, lineCount, shown, first, end;
  };
  const Case cases[] = {
      {0, 6, 3, 0, 3}, {1, 6, 3, 0, 3}, {2, 6, 3, 1, 4}, {5, 6, 3, 4, 6},
      {0, 1, 3, 0, 1}, {2, 6, 2, 1, 3}, {1, 6, 2, 0, 2},
  };
  for (const Case& c : cases) {
    WordsLayout l;
    l.lines.resize(c.lineCount);
    l.line = c.caretLine;
    const VisibleLines v = visibleLines(l, c.shown);
    EXPECT_EQ(v.first, c.first) << c.caretLine << "/" << c.shown;
    EXPECT_EQ(v.end, c.end) << c.caretLine << "/" << c.shown;
  }
}

TEST(WordsLayoutView, CaretIsCentredOnItsLineRelativeToTheFirstShown) {
  WordsLayout l;
  l.lines.resize(5);
  l.line = 3;
  l.col = 10;
  // The caret line is one below the first shown line. In x, 10 cells of 15.6 give 156, less one
  // point, 155; in y, (46 − 31.2)/2 + 46 for the window style and (30 − 20.4)/2 + 30 for the panel
  // style.
  const QPointF window = caretPosition(l, 2, WordStyle::window(), 15.6);
  EXPECT_DOUBLE_EQ(window.x(), 155);
  EXPECT_NEAR(window.y(), (46 - 31.2) / 2 + 46, 1e-9);
  const QPointF panel = caretPosition(l, 2, WordStyle::panel(), 10);
  EXPECT_NEAR(panel.y(), (30 - 20.4) / 2 + 30, 1e-9);
}

}  // namespace
