// WordsView: the words of a waiting or running test as the user types them,
// with the caret, over a TypingTest it only reads. Shows `style.lines` lines
// of the layout (WordsLayout.h) in a clipped box and scrolls by whole lines
// (0.2 s ease-out) as the caret moves down; the caret glides to each new
// cell (0.09 s ease-out) and blinks while no test runs.
//
// While not `focused` the words are blurred (radius 6), the caret is hidden
// and "click to focus" is shown over them. Unless the style is `mini`, a hint
// line ("start typing — …" until the first key) and, while the test runs, a
// progress bar follow below, 14 points apart.
#pragma once

#include "typing/Motion.h"
#include "typing/WordStyle.h"
#include "typing/WordsLayout.h"

#include <QWidget>

class Caret;
class QLabel;
class TypingTest;

class WordsView : public QWidget {
  Q_OBJECT
 public:
  WordsView(TypingTest& t, bool focused, const WordStyle& style,
            QWidget* parent = nullptr);

  void setFocused(bool focused);
  bool focused() const { return focused_; }
  const WordStyle& style() const { return style_; }

  // The layout of the engine's words with this style's measured cell width.
  WordsLayout layout() const;
  StyledLine lineText(const std::vector<int>& line) const;

  // What is on screen now, for tests and the screenshot tool.
  const Caret& caret() const { return *caret_; }
  QRect wordArea() const;             // in the view's coordinates
  QString hintText() const;           // empty when mini
  bool progressShown() const;
  double progressFraction() const;    // elapsed / duration
  bool blurred() const;
  bool clickToFocusShown() const;
  double scrollTarget() const { return scroll_.target(); }  // in lines

 private:
  class WordArea;
  class ProgressBar;
  class FocusPrompt;

  void refresh();
  void placeCaret();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TypingTest& t_;
  const WordStyle style_;
  const double cellWidth_;
  bool focused_;
  WordsLayout layout_;
  VisibleLines visible_;
  int caretKey_ = -1;

  AnimatedValue scroll_;   // first line shown, animated
  AnimatedValue caretX_;
  AnimatedValue caretY_;   // relative to the first line shown
  AnimatedValue hintOpacity_;

  WordArea* area_;
  Caret* caret_;
  FocusPrompt* prompt_;
  QLabel* hint_ = nullptr;
  ProgressBar* progress_ = nullptr;
};
