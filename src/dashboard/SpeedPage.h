// SpeedPage: the dashboard's Speed Test page. It starts a test in the test
// window ("Start Test", Ctrl+T) or in the mini panel ("Mini Test", with the
// hot key as a hint beside it), and shows the stored results of both: the
// personal best of each length (15, 30, 60, 120 s), the progress of the last
// 40 results as a line chart with hover selection, and the last 10 results
// with their age.
//
// The page reads the test's results and the hot key and follows their change
// signals at once; the only state it keeps is the chart selection, which is
// not stored. Texts come from SpeedText. Main thread only.
#pragma once

#include "dashboard/SpeedText.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class Block;
class HotKey;
class ProgressChart;
class QPushButton;
class TextLine;
class TypingTest;
namespace platform {
class Clock;
}

class SpeedPage : public QWidget {
 public:
  // The application's operations behind the two buttons.
  struct Actions {
    std::function<void()> openTestWindow;
    std::function<void(double grace)> showMiniTest;  // grace in seconds
  };

  // `test` is the shared instance (its results hold both instances' tests);
  // `clock` gives "now" for the recent list's relative dates.
  SpeedPage(TypingTest& test, HotKey& hk, const platform::Clock& clock,
            Actions actions, QWidget* parent = nullptr);

  // The chart position under the pointer (any integer; only one inside the
  // progress data selects a result).
  void setSelection(std::optional<int> index);
  std::optional<int> selection() const { return selection_; }

  // Parts, for tests.
  QPushButton* startButton() const { return start_; }
  QPushButton* miniButton() const { return mini_; }
  QString hint() const;
  // Row 0 is the header, rows 1…4 the lengths; columns Length, WPM,
  // Accuracy, Date.
  QString bestCell(int row, int column) const;
  Block* progressBlock() const { return progressBlock_; }
  ProgressChart* chart() const { return chart_; }
  // The progress card's text without a chart ("" while the chart shows).
  QString progressText() const;
  // The recent card's empty-state text ("" while it is hidden).
  QString recentEmptyText() const;
  // The shown recent rows, top to bottom.
  std::vector<speedtext::RecentRow> recentRows() const;

  static constexpr double kMiniGrace = 0.2;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void refreshResults();
  void refreshHint();
  void refreshDetail();

  TypingTest& test_;
  HotKey& hk_;
  const platform::Clock& clock_;
  Actions actions_;
  std::optional<int> selection_;
  std::vector<TestResult> progress_;

  QPushButton* start_;
  QPushButton* mini_;
  TextLine* hint_;
  std::array<std::array<TextLine*, 4>, 5> best_{};
  Block* progressBlock_;
  ProgressChart* chart_;
  TextLine* progressEmpty_;
  TextLine* recentEmpty_;
  QWidget* recentList_;
  struct RecentWidgets {
    TextLine* speed;
    TextLine* accuracy;
    TextLine* length;
    TextLine* when;
  };
  std::vector<RecentWidgets> recent_;
};
