// AnalyticsPage: the dashboard's Analytics page for the shell's period. Four
// rows of cards: the month calendar (300 px) beside the words per day or
// month; the typing speed; words by weekday beside the averages; the most
// used keys beside the key types.
//
// The page's own state is what the pointer selects: the date under it on the
// words and speed charts, the weekday label and the key name. Selections
// start empty, survive a change of period (a date then selects the same day
// or month in the new series, if there is one) and only the charts' hovering
// changes them. The period belongs to the shell: clicking a calendar day asks
// the shell, through the scope setter, for that day's scope, and the shell
// answers with setScope().
//
// A store change (of its records, or of the day at midnight) only asks the
// shared frame clock for the next frame, so a burst of key presses costs one
// refresh; while the page is off screen (window closed or minimised) a change
// only marks it stale and it catches up when shown again; a refresh hands
// each card its data and every card repaints only what changed. A card scrolled
// out of view is left behind by the refresh and catches up, exactly, just
// before any of its pixels is painted again (a paint event reaches the card
// or one of its widgets), so what is drawn is never behind. The period's
// figures come from AnalyticsData, which keeps the long periods' history
// between refreshes.
#pragma once

#include "dashboard/AnalyticsData.h"
#include "platform/FrameClock.h"
#include "store/Scope.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class AverageList;
class Block;
class CalendarView;
class KeyChart;
class KeyTypes;
class SpeedChart;
class Store;
class TextLine;
class WeekdayChart;
class WordsChart;

class AnalyticsPage : public QWidget {
 public:
  using ScopeSetter = std::function<void(const Scope&)>;

  AnalyticsPage(Store& store, const Scope& scope, ScopeSetter setScope,
                QWidget* parent = nullptr);

  // Shows another period; refreshes at once.
  void setScope(const Scope& scope);
  const Scope& scope() const { return scope_; }

  // Reads the store and updates what changed. Runs at the next frame;
  // public so tests and benchmarks can drive it without waiting. A point
  // or bar whose change is below what can be drawn keeps its drawn value
  // unless `exact` (a page shown again, another period).
  void refresh(bool exact = false);
  bool refreshPending() const;
  // Whether the last refresh left `card` (one of the page's Blocks) behind,
  // out of view, until it is painted.
  bool behind(const Block* card) const;

  // The selections (what hovering the charts sets).
  void setWordsDate(std::optional<double> date);
  void setSpeedDate(std::optional<double> date);
  void setWeekday(std::optional<QString> label);
  void setKeyName(std::optional<QString> name);

  bool byMonth() const { return byMonth_; }
  const std::vector<ChartPoint>& series() const { return series_; }

  CalendarView* calendar() const { return calendar_; }
  Block* calendarBlock() const { return calendarBlock_; }
  Block* wordsBlock() const { return wordsBlock_; }
  WordsChart* wordsChart() const { return wordsChart_; }
  Block* speedBlock() const { return speedBlock_; }
  SpeedChart* speedChart() const { return speedChart_; }
  TextLine* legend() const { return legend_; }
  Block* weekdayBlock() const { return weekdayBlock_; }
  WeekdayChart* weekdayChart() const { return weekdayChart_; }
  Block* averagesBlock() const { return averagesBlock_; }
  AverageList* averageList() const { return averages_; }
  Block* keysBlock() const { return keysBlock_; }
  KeyChart* keyChart() const { return keyChart_; }
  Block* keyTypesBlock() const { return keyTypesBlock_; }
  KeyTypes* keyTypes() const { return keyTypes_; }

  static constexpr int kFrameMs = platform::FrameClock::kFrameMs;
  static constexpr int kCalendarWidth = 300;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  enum Card { calendarCard, wordsCard, speedCard, weekdayCard, averagesCard, keysCard,
              keyTypesCard, kCards };
  void refreshCard(Card card, const AnalyticsFigures& f, bool exact);
  void scheduleRefresh();
  void showWordsSelection();
  void showSpeedSelection();
  void showWeekdaySelection();
  void showKeySelection();

  Store& store_;
  Scope scope_;
  ScopeSetter setScope_;
  AnalyticsData data_;
  bool stale_ = false;

  std::optional<double> wordsDate_, speedDate_;
  std::optional<QString> weekday_, keyName_;

  // What the last refresh showed (no copy of the aggregate is kept).
  bool byMonth_ = false;
  std::vector<ChartPoint> series_;
  std::array<int64_t, 7> weekdays_{};
  std::vector<KeyItem> keyItems_;
  int64_t keyTotal_ = 0;
  BusiestDay busiest_;
  QString busiestLabel_;  // busiest_.key's date
  QString busiestText_;
  AnalyticsFigures::Days calendarShows_;

  CalendarView* calendar_;
  Block* calendarBlock_;
  WordsChart* wordsChart_;
  Block* wordsBlock_;
  SpeedChart* speedChart_;
  TextLine* legend_;
  Block* speedBlock_;
  WeekdayChart* weekdayChart_;
  Block* weekdayBlock_;
  AverageList* averages_;
  Block* averagesBlock_;
  KeyChart* keyChart_;
  Block* keysBlock_;
  KeyTypes* keyTypes_;
  Block* keyTypesBlock_;
  std::array<Block*, kCards> cards_;
  std::array<bool, kCards> behind_{};
};
