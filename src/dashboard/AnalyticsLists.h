// AnalyticsLists: the painted lists of the Analytics page's lower rows.
//
//   KeyChart     most used keys as horizontal bars, one 22 px row per key
//                (n × 22 + 8 px high), the name on the left, the count as a
//                locale-grouped annotation at the bar's end; bars at 0.35
//                opacity except the selected name's while a name is selected.
//                Hovering reports the name of the row under the pointer. A
//                bar keeps its drawn length while it would change by less
//                than 1/64 pixel (a press of the most used key lengthens
//                every other bar's share by far less).
//   KeyTypes     one row per key group: title (140 px), a 4 px bar relative
//                to the first row, the sum (60 px, wider for sums that need
//                it, ColumnFit.h: never cut) and its share (50 px).
//   AverageList  the eight labelled figures, 8 px apart.
//
// Counts, sums, shares and the averages' values are drawn with equal digits
// (EqualDigits.h). Empty key lists read "Nothing yet.". Each setter repaints only when its
// data differs, and only the rows that changed. Each list paints its own
// background (the window's), so such a repaint paints no parent.
#pragma once

#include "dashboard/AnalyticsText.h"
#include "dashboard/ColumnFit.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class KeyChart : public QWidget {
 public:
  explicit KeyChart(QWidget* parent = nullptr);
  void setItems(std::vector<KeyItem> items);
  void setSelected(std::optional<QString> name);
  void setHoverHandler(std::function<void(std::optional<QString>)> handler);

  const std::vector<KeyItem>& items() const { return items_; }
  double barOpacity(int row) const;
  QRectF rowRect(int row) const;

  static constexpr int kRowHeight = 22;
  static constexpr int kExtra = 8;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;

 private:
  // What every row's drawing depends on: the name column's width and the
  // widest annotation.
  struct Layout {
    double barX = 8;
    double noteWidth = 0;
    bool operator==(const Layout&) const = default;
  };
  Layout layoutOf(const std::vector<KeyItem>& items);
  double barArea() const;
  double barLength(size_t row) const;  // exact, for items_
  void resizeToItems();
  std::vector<KeyItem> items_;
  std::vector<double> drawnBars_;  // each row's bar length as drawn
  Layout layout_;
  QHash<QString, double> nameWidths_;  // key names measured once
  int noteDigits_ = 0;                 // the largest count's digits and
  double noteWidth_ = 0;               // its annotation's width
  std::optional<QString> selected_;
  std::function<void(std::optional<QString>)> onHover_;
};

class KeyTypes : public QWidget {
 public:
  explicit KeyTypes(QWidget* parent = nullptr);
  void setRows(std::vector<KeyItem> rows, int64_t total);
  const std::vector<KeyItem>& rows() const { return rows_; }
  double barArea() const;
  double barWidth(int row) const;
  QRectF rowRect(int row) const;
  QRectF barRect(int row) const;
  // The box the sum is drawn in (right-aligned) and the font it is drawn with.
  QRectF sumBox(int row) const;
  const QFont& sumFont() const { return sum_.font; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double kTitleWidth = 140, kSumWidth = 60, kShareWidth = 50;
  static constexpr double kGap = 10, kRowSpacing = 9;
  // The bar area a wider sum column leaves at least.
  static constexpr double kMinBarArea = 24;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // A row as drawn: its texts and its bar to the nearest pixel.
  struct Drawn {
    QString title;
    int64_t sum = 0;
    QString share;
    long bar = 0;
    bool operator==(const Drawn&) const = default;
  };
  std::vector<Drawn> drawn() const;
  double rowHeight() const;
  // Fits the sum column to the rows and the width; true when it changed.
  bool fitSums();
  std::vector<KeyItem> rows_;
  int64_t total_ = 0;
  std::vector<Drawn> drawn_;
  FittedColumn sum_;
  std::vector<int> fittedFor_;  // the width and each sum's digits sum_ fits
  double rowHeight_;
};

class AverageList : public QWidget {
 public:
  explicit AverageList(QWidget* parent = nullptr);
  void setRows(std::vector<Average> rows);
  const std::vector<Average>& rows() const { return rows_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double kSpacing = 8;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double rowHeight() const;
  std::vector<Average> rows_;
  double rowHeight_;
};
