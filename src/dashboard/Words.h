// Words: the compact ranked word list. One row per item, in the order given
// (the caller ranks them): the word in a 100 px column, a bar as long as the
// count relative to the first row's, the count in plain digits (a 44 px
// column, wider for counts that need it, ColumnFit.h: never cut) and its
// share of `total`, both with equal digits (EqualDigits.h). The row under the pointer is highlighted and, when the pointer
// rests on it, explains itself in a tooltip. Without items it shows
// "Nothing yet.". It lies on the window's plain background and paints it
// itself, so a new ranking repaints this widget alone.
#pragma once

#include "dashboard/ColumnFit.h"
#include "dashboard/RankedWords.h"

#include <QWidget>

#include <optional>
#include <vector>

class Words : public QWidget {
 public:
  explicit Words(QWidget* parent = nullptr);

  // Repaints only when the rows or the total differ.
  void setItems(std::vector<WordItem> items, int64_t total);
  const std::vector<WordItem>& items() const { return items_; }
  // The word of the highlighted row.
  const std::optional<QString>& hovered() const { return hovered_; }

  // Row geometry, in widget coordinates.
  QRectF rowRect(int row) const;     // the padded row, highlight included
  double barArea() const;            // width W shared by every bar
  double barWidth(int row) const;
  QRectF barRect(int row) const;
  // The box the count is drawn in (right-aligned) and the font it is drawn
  // with.
  QRectF countBox(int row) const;
  const QFont& countFont() const { return count_.font; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double kRowSpacing = 9;
  static constexpr double kWordWidth = 100, kCountWidth = 44, kShareWidth = 50;
  static constexpr double kGap = 10, kPadX = 4, kPadY = 2;
  // The bar area a wider count column leaves at least.
  static constexpr double kMinBarArea = 24;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  double rowHeight() const;
  void fitCounts();
  int rowAt(QPointF pos) const;  // -1 between and outside rows
  void setHovered(std::optional<QString> word);

  std::vector<WordItem> items_;
  int64_t total_ = 0;
  std::optional<QString> hovered_;
  FittedColumn count_;
};
