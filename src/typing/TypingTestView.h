// TypingTestView: the whole content of the speed-test window, 820 × 430
// points, over the shared engine. Header: the title with the length picker
// while idle, the countdown with live speed and accuracy while a test runs,
// and the best badge of the selected length; middle: the words, or the result
// screen once the test has finished; footer: the key hints.
//
// Keeps no test state: every key press of the window goes to
// TypingTest::handle, whose Escape closes the window; a press is a repeat
// when HeldKeys says so (a held letter types once). The test restarts when
// the view comes on screen and when it leaves; the view takes the keyboard
// focus on appearing and on any click, and while it does not hold it the
// words are blurred.
#pragma once

#include "typing/HeldKeys.h"
#include "typing/Motion.h"
#include "typing/ResultsView.h"
#include "typing/WordsView.h"

#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <optional>

class QButtonGroup;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class Store;
class TypingTest;

class TypingTestView : public QWidget {
  Q_OBJECT
 public:
  // `store` gives the everyday speed of the result screen.
  TypingTestView(TypingTest& t, const Store& store, QWidget* parent = nullptr);
  ~TypingTestView() override;

  // What is on screen, for tests and the screenshot tool.
  bool runningHeaderShown() const;
  QString countdownText() const;
  QString speedText() const;     // live speed
  QString accuracyText() const;  // live accuracy with "%"
  std::optional<int64_t> pickerValue() const;
  bool badgeShown() const;
  QString badgeSpeedText() const;
  QString badgeCaptionText() const;
  QStringList hintKeys() const;
  WordsView* wordsView() const { return words_; }
  ResultsView* resultsView() const { return results_; }
  bool viewFocused() const { return focused_; }
  // Ends running animations at their targets (for still pictures).
  void settle();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  class RunningHeader;
  class Entering;
  class Leaving;

  void refresh();
  void layoutHeader();
  void refreshMiddle();
  void refreshFooter();
  void setFocusedState(bool focused);

  TypingTest& t_;
  const Store& store_;
  bool focused_ = false;
  bool finishedHints_ = false;
  HeldKeys held_;

  QWidget* headerBox_;
  RunningHeader* running_;
  QWidget* idle_;
  QGraphicsOpacityEffect* runningFade_;
  QGraphicsOpacityEffect* idleFade_;
  AnimatedValue runningness_;  // 0 idle header, 1 running header
  QButtonGroup* picker_;
  QWidget* badge_;
  QLabel* badgeSpeed_;
  QLabel* badgeCaption_;

  QWidget* middle_;
  QPointer<WordsView> words_;
  QPointer<ResultsView> results_;
  QUuid resultId_;
  AnimatedValue middleFade_;  // opacity of the entering content
  QPointer<Entering> middleEffect_;  // only while coming in
  QPointer<Leaving> leaving_;  // the previous content, while fading out

  QHBoxLayout* footer_;
};
