/*
 * Builds the Analytics month calendar widget. The constructor reads the locale's first weekday and
 * headers once and opens on the month of the store's latest day key, or the system date without
 * one. It builds the title row with two chevron buttons, the Grid and the footer, then calls
 * refresh. refresh recomputes the CalendarMonth from the store and compares it with shown_,
 * repainting the whole grid or only the cells whose look changed. The Grid paints from the view's
 * shown_, headers_, scope_ and today_, and reports hovers through setHoverKey and left clicks
 * through the choose handler.
 */
#include "dashboard/CalendarView.h"

#include "dashboard/TextLine.h"
#include "platform/Theme.h"
#include "store/DayKey.h"
#include "store/Store.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using theme::withAlpha;

using theme::TextRole;

namespace {

QFont numberFont(bool bold) {
  QFont f = theme::font(TextRole::caption2);
  f.setBold(bold);
  return f;
}

constexpr int kArrowSize = 20;

// The "chevron.left" / "chevron.right" symbol: two strokes 10 points tall
// meeting at a point, open on the other side, in a square of `size` points.
QIcon chevron(bool left, const QColor& color, int size) {
  // The pixmap is scaled by the device pixel ratio so the stroke stays sharp on high-density
  // screens.
  const double ratio = qApp->devicePixelRatio();
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // For the left chevron the two ends lie 2.75 right of centre and the tip 2.75 left; the ends sit
  // 5 above and below centre, 10 points apart.
  const double c = size / 2.0, reach = left ? 2.75 : -2.75;
  p.drawPolyline(QPolygonF({QPointF(c + reach, c - 5), QPointF(c - reach, c),
                            QPointF(c + reach, c + 5)}));
  return QIcon(pixmap);
}

// Both layout and hit testing use this rounded-up caption2 height, so the header row and the cell
// slots line up.
int headerHeight() { return int(std::ceil(QFontMetricsF(numberFont(false)).height())); }

// What a day's cell shows of its count: its fill as the pixel it paints,
// and whether its number is white.
std::pair<QRgb, bool> cellLook(const CalendarMonth& m, int d) {
  // Must give the same fill and number colour as paintEvent: refresh repaints only the cells whose
  // result here differs.
  const double v = cellIntensity(m.counts[size_t(d - 1)], m.max);
  const QColor fill = v > 0 ? withAlpha(theme::accent(), v) : withAlpha(theme::text(), 0.05);
  return {fill.rgba(), whiteNumber(v)};
}

}  // namespace

// The weekday headers and the day cells, painted as one piece.
class CalendarView::Grid : public QWidget {
 public:
  explicit Grid(CalendarView* view) : QWidget(view), view_(view) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  // The row count rounds (lead + days) up to whole weeks. Example: lead 6 and 31 days give 43 / 7
  // = 6 rows.
  int rows() const { return (view_->shown_.lead + view_->shown_.days + 6) / 7; }
  QSize sizeHint() const override {
    const int r = rows();
    // The width hint allows seven 10-px columns plus six gaps. The height is the header plus one
    // cell and gap per row.
    return QSize(7 * 10 + 6 * kGap,
                 headerHeight() + r * (kCellHeight + kGap));
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Columns share the width left after six gaps. Rows start one gap below the header. Example:
  // width 213 gives cells (213 − 18) / 7 ≈ 27.9 px wide.
  QRectF slot(int index) const {  // index over the cells after the headers
    const double w = (width() - 6.0 * kGap) / 7;
    const int row = index / 7, column = index % 7;
    return QRectF(column * (w + kGap), headerHeight() + kGap + row * (kCellHeight + kGap),
                  w, kCellHeight);
  }
  QRectF cell(int d) const { return slot(view_->shown_.lead + d - 1); }
  // Returns 0 for gaps, the header and the blank leading slots, which callers treat as no day.
  int dayAt(QPointF pos) const {
    for (int d = 1; d <= view_->shown_.days; ++d)
      if (cell(d).contains(pos)) return d;
    return 0;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Uses the same column width as slot, so each header sits over its column.
    const double w = (width() - 6.0 * kGap) / 7;
    p.setFont(numberFont(false));
    p.setPen(theme::tertiaryText());
    for (int i = 0; i < 7; ++i)
      p.drawText(QRectF(i * (w + kGap), 0, w, headerHeight()), Qt::AlignCenter,
                 view_->headers_[size_t(i)]);
    const CalendarMonth& m = view_->shown_;
    for (int d = 1; d <= m.days; ++d) {
      const QRectF r = cell(d);
      const double v = cellIntensity(m.counts[size_t(d - 1)], m.max);
      QPainterPath path;
      path.addRoundedRect(r, 4, 4);
      p.fillPath(path, v > 0 ? withAlpha(theme::accent(), v)
                             : withAlpha(theme::text(), 0.05));
      if (view_->outlined(d)) {
        QPainterPath inner;
        // The outline is inset by half its 1.5 pen width so the stroke stays inside the cell.
        inner.addRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 3.25, 3.25);
        p.strokePath(inner, QPen(theme::text(), 1.5));
      }
      p.setFont(numberFont(view_->bold(d)));
      p.setPen(whiteNumber(v) ? QColor(Qt::white) : theme::secondaryText());
      p.drawText(r, Qt::AlignCenter, QString::number(d));
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const int d = dayAt(e->position());
    // Leaving every day clears the hover key, which brings back the footer hint.
    view_->setHoverKey(d ? std::optional(view_->key(d)) : std::nullopt);
  }
  void leaveEvent(QEvent*) override { view_->setHoverKey(std::nullopt); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const int d = dayAt(e->position());
    // A choice needs a left-button release over a day and a handler set.
    if (d && e->button() == Qt::LeftButton && view_->onChoose_)
      view_->onChoose_(view_->key(d));
  }

 private:
  CalendarView* view_;
};

CalendarView::CalendarView(const Store& store, QWidget* parent)
    : QWidget(parent), store_(store) {
  first_ = firstWeekday();
  headers_ = weekdayHeaders(first_, veryShortWeekdaySymbols());
  // An empty store or an unparsable key falls back to the system date.
  const std::vector<QString> today = store_.lastDays(1);
  const QDate now = today.empty() ? QDate::currentDate()
                                  : daykey::toDate(today.front()).value_or(QDate::currentDate());
  // month_ is always a first of the month, which calendarMonth and calendarKey expect.
  month_ = QDate(now.year(), now.month(), 1);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* header = new QHBoxLayout();
  title_ = new TextLine(theme::font(TextRole::subheadline), theme::text(), this);
  header->addWidget(title_, 1);
  // Each chevron shifts by its step; shiftMonth sets no bound.
  auto arrow = [this](bool left, int step) {
    auto* b = new QToolButton(this);
    b->setIcon(chevron(left, theme::accent(), kArrowSize));
    b->setIconSize(QSize(kArrowSize, kArrowSize));
    b->setAutoRaise(true);
    b->setFixedSize(kArrowSize, kArrowSize);
    connect(b, &QToolButton::clicked, this, [this, step] { shiftMonth(step); });
    return b;
  };
  back_ = arrow(true, -1);
  forward_ = arrow(false, +1);
  header->addWidget(back_);
  header->addWidget(forward_);
  column->addLayout(header);
  grid_ = new Grid(this);
  column->addWidget(grid_);
  footer_ = new TextLine(theme::font(TextRole::caption), theme::secondaryText(), this);
  footer_->setMinimumHeight(16);
  footer_->setEqualDigits(true);
  column->addWidget(footer_);
  // The first refresh runs with an empty shown_, so the days differ: the whole grid repaints.
  // titled_ is still a null date, so the title is set.
  refresh();
}

void CalendarView::setChooseHandler(std::function<void(const QString&)> handler) {
  onChoose_ = std::move(handler);
}

void CalendarView::setScope(const Scope& scope) {
  // An equal scope skips the repaint.
  if (scope == scope_) return;
  scope_ = scope;
  grid_->update();
}

void CalendarView::shiftMonth(int n) {
  month_ = month_.addMonths(n);
  refresh();
}

void CalendarView::refresh() {
  const std::vector<QString> today = store_.lastDays(1);
  const QString todayKey = today.empty() ? QString() : today.front();
  CalendarMonth m = calendarMonth(month_, store_.days(), first_);
  const bool changed = todayKey != today_ || m.counts != shown_.counts ||
                       m.lead != shown_.lead || m.max != shown_.max;
  // A key press usually changes today's count alone (and with it the
  // month's largest count): only the cells that look different are
  // repainted then.
  const bool sameFrame = todayKey == today_ && m.lead == shown_.lead && m.days == shown_.days;
  today_ = todayKey;
  if (changed) {
    // sizeHint depends on the row count, so the layout is asked again only when the number of
    // weeks changes.
    const bool resized = (m.lead + m.days + 6) / 7 != (shown_.lead + shown_.days + 6) / 7;
    std::vector<int> moved;
    // Comparing cell by cell is valid only when lead and day count match, so that index d means
    // the same cell in both months.
    if (sameFrame)
      for (int d = 1; d <= m.days; ++d)
        if (cellLook(m, d) != cellLook(shown_, d)) moved.push_back(d);
    shown_ = std::move(m);
    if (resized) grid_->updateGeometry();
    if (!sameFrame) grid_->update();
    // Each changed cell is repainted with one extra pixel around it so its antialiased edges are
    // redrawn too.
    for (int d : moved) grid_->update(grid_->cell(d).toAlignedRect().adjusted(-1, -1, 1, 1));
  }
  // The title costs a locale pattern lookup: made again only for another month.
  if (titled_ != month_) {
    titled_ = month_;
    title_->setText(title());
  }
  showFooter();  // the hovered day's figures may have changed too
}

void CalendarView::setHoverKey(std::optional<QString> key) {
  // Moves within one cell give the same key and skip rebuilding the footer.
  if (key == hoverKey_) return;
  hoverKey_ = std::move(key);
  showFooter();
}

void CalendarView::showFooter() {
  const CalendarFooter f = calendarFooter(hoverKey_, store_.days());
  footer_->setText(f.text);
  // The hint is drawn in the tertiary colour, the day's figures in the secondary one.
  footer_->setColor(f.hint ? theme::tertiaryText() : theme::secondaryText());
}

QString CalendarView::title() const { return monthTitle(month_); }
QString CalendarView::footerText() const { return footer_->text(); }

bool CalendarView::outlined(int d) const {
  // Only a day scope outlines a cell, and only the cell whose key matches the scope's.
  return scope_.kind == Scope::Kind::day && scope_.key == key(d);
}

// today_ is set by refresh; a new today key makes sameFrame false, so the whole grid repaints and
// the bold number moves.
bool CalendarView::bold(int d) const { return key(d) == today_; }

QRect CalendarView::cellRect(int d) const {
  // Grid coordinates are shifted by the grid's position into the calendar's own coordinates.
  return grid_->cell(d).toAlignedRect().translated(grid_->pos());
}
