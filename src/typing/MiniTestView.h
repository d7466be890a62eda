// MiniTestView: the content of the mini test panel — a dark card of
// 460 × 96 points (corner radius 14, grey 0.11, a 1-point border of white at
// 0.08) around a stage of 420 × 60 points, 20 points in from the sides and
// 18 from top and bottom. The stage shows the words of the panel's test
// (WordStyle::panel(), always in the focused look) or, once the test has
// finished, one result row: the speed, the accuracy and "New best" when the
// result is a personal best. The words come in with a fade, the result row
// with a fade and a scale from 0.95, timed like the change that switches
// them (the finish spring, or the restart ease-out).
//
// Every key press, Tab included, goes to MiniTest::filterKey (which swallows
// presses within the grace period), marked a repeat when HeldKeys says so;
// the view takes the keyboard focus when it comes on screen. Reads only.
#pragma once

#include "typing/HeldKeys.h"
#include "typing/Motion.h"
#include "typing/TestResult.h"
#include "typing/WordsView.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class MiniTest;
class TypingTest;

// The result row of a result: the whole speed (40, semibold, accent) with
// "wpm", the rounded accuracy (22, light) with "acc", and "New best" (12,
// semibold, accent) when the result is a new personal best; one baseline,
// groups 18 points apart, centred on the stage.
class MiniResultRow : public QWidget {
 public:
  MiniResultRow(const TestResult& r, bool newBest, QWidget* parent = nullptr);

  QString speedText() const { return speed_; }   // "87" for 87.9
  QString accuracyText() const { return acc_; }  // "97%" for 96.5
  bool newBestShown() const { return newBest_; }
  // 0.95 .. 1 while entering.
  void setScale(double s);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString speed_;
  QString acc_;
  bool newBest_;
  double scale_ = 1;
};

class MiniTestView : public QWidget {
  Q_OBJECT
 public:
  MiniTestView(MiniTest& m, TypingTest& t, QWidget* parent = nullptr);

  // What the stage shows now, for tests and the screenshot tool.
  WordsView* wordsView() const { return words_; }
  MiniResultRow* resultRow() const { return row_; }
  // Ends the entering animation (for still pictures).
  void settle();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void refresh();

  MiniTest& m_;
  TypingTest& t_;
  QWidget* stage_;
  QPointer<WordsView> words_;
  QPointer<MiniResultRow> row_;
  QUuid rowId_;
  AnimatedValue enter_;  // 0..1 of the entering content
  QPointer<QGraphicsOpacityEffect> fade_;
  HeldKeys held_;
};
