// ResultsView: the result screen of a finished test. Left, 170 points wide:
// the net speed counting up from 0 (spring, 0.9 s, no overshoot), the
// accuracy and the personal-best line. Right: the chart of the test second
// by second (speed in the accent colour, raw speed faint white, a cross in
// errorColor on the raw line for every second with errors; a speed axis of
// at most four round labels, see SpeedAxis) over four figures: raw,
// characters, consistency and the comparison with the user's everyday speed
// from the statistics store.
//
// Speed, accuracy, raw and everyday read the result `r`; characters,
// consistency, chart and the best line follow the live test `t`. Built anew
// for every result; reads only.
#pragma once

#include "typing/Motion.h"
#include "typing/TestResult.h"

#include <QWidget>

class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QScatterSeries;
class Store;
class TypingTest;

class ResultsView : public QWidget {
  Q_OBJECT
 public:
  ResultsView(TypingTest& t, TestResult r, const Store& store,
              QWidget* parent = nullptr);

  // The big number's value now (counts up once the view is shown).
  double shown() const { return shown_.value(); }
  // Jumps the count-up to its end (for still pictures).
  void settle();

  // The chart's series, for tests: one point per sample each, and one cross
  // per sample with errors.
  const QLineSeries& speedLine() const { return *wpmLine_; }
  const QLineSeries& rawLine() const { return *rawLine_; }
  const QScatterSeries& errorCrosses() const { return *crosses_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void refresh();
  void refreshChart();

  TypingTest& t_;
  const TestResult r_;
  const Store& store_;
  AnimatedValue shown_;
  bool counted_ = false;

  QLabel* speed_;
  QLabel* bestLine_;
  QLabel* characters_;
  QLabel* consistency_;
  QChart* chart_;
  QChartView* chartView_;
  QLineSeries* wpmLine_;
  QLineSeries* rawLine_;
  QScatterSeries* crosses_;
  QGraphicsSimpleTextItem* xTitle_;
};
