// CalendarView: the Analytics page's month calendar. The month's title with
// two chevrons (one month back, one forward, unbounded), a grid of 7 columns
// starting on the locale's first weekday, one 30 px cell per day shaded by its
// words relative to the month's busiest day, and a footer line (equal digits)
// summarising the day under the pointer. Today's number is bold; the day of the current
// day scope is outlined. Clicking a day chooses it as the dashboard's period
// (reported through the choose handler; the page owns the scope).
//
// The calendar keeps its month and hovered day; it reads the store again
// only in refresh() and repaints only when what it shows changed.
#pragma once

#include "dashboard/CalendarModel.h"
#include "store/Scope.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;
class Store;
class TextLine;

class CalendarView : public QWidget {
 public:
  // Opens on the month of the store's today.
  explicit CalendarView(const Store& store, QWidget* parent = nullptr);

  void setChooseHandler(std::function<void(const QString& key)> handler);
  // The period, for the outline of a chosen day.
  void setScope(const Scope& scope);
  // Reads the store's records and today's key again.
  void refresh();

  QDate month() const { return month_; }
  void shiftMonth(int n);
  // The day key of day d (1-based) of the shown month.
  QString key(int d) const { return calendarKey(month_, d); }
  const std::optional<QString>& hoverKey() const { return hoverKey_; }
  const CalendarMonth& shown() const { return shown_; }
  QString title() const;
  QString footerText() const;
  QString weekdayHeader(int column) const { return headers_[size_t(column)]; }
  // Whether day d is drawn outlined and with a bold number.
  bool outlined(int d) const;
  bool bold(int d) const;

  // Geometry of day d's cell, in the calendar's coordinates.
  QRect cellRect(int d) const;
  QToolButton* backButton() const { return back_; }
  QToolButton* forwardButton() const { return forward_; }

  static constexpr int kCellHeight = 30;
  static constexpr int kGap = 3;

 private:
  class Grid;
  void setHoverKey(std::optional<QString> key);
  void showFooter();

  const Store& store_;
  QDate month_;
  QDate titled_;  // the month the title shows
  QString today_;
  Scope scope_;
  std::optional<QString> hoverKey_;
  CalendarMonth shown_;
  std::array<QString, 7> headers_;
  int first_ = 1;
  std::function<void(const QString&)> onChoose_;
  TextLine* title_;
  QToolButton* back_;
  QToolButton* forward_;
  Grid* grid_;
  TextLine* footer_;
};
