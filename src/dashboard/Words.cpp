/*
 * Lays out and paints the ranked rows from items_ and total_. fitCounts widens the count column
 * (count_) from the current counts and width; it runs at construction, on resize and on new items.
 * Every geometry method builds on rowRect and barArea, which take the fixed columns and
 * count_.width from the width. paintEvent walks the same columns left to right. The hovered row is
 * kept by its word, so it can survive a new ranking; tooltips and hover both find the row through
 * rowAt.
 */
#include "dashboard/Words.h"

#include "dashboard/Format.h"
#include "platform/EqualDigits.h"
#include "platform/Theme.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using theme::TextRole;

namespace {

QFont rowFont() { return theme::font(TextRole::callout); }
QFont emptyFont() { return theme::font(TextRole::body); }
const QString kNothingYet = QStringLiteral("Nothing yet.");

}  // namespace

Words::Words(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fitCounts();
}

void Words::fitCounts() {
  QStringList counts;
  for (const WordItem& item : items_) counts << QString::number(item.count);
  // The limit leaves kMinBarArea for the bars; at width 400 it is 400 − 8 − 100 − 50 − 30 − 24 =
  // 188.
  count_ = fitColumn(rowFont(), counts, kCountWidth,
                     width() - 2 * kPadX - kWordWidth - kShareWidth - 3 * kGap - kMinBarArea);
}

void Words::resizeEvent(QResizeEvent*) { fitCounts(); }

void Words::setItems(std::vector<WordItem> items, int64_t total) {
  if (items == items_ && total == total_) return;
  // The height depends only on the number of rows, so only a change in that number asks the layout
  // again.
  const bool resized = items.size() != items_.size();
  items_ = std::move(items);
  total_ = total;
  // A hovered word that is no longer listed is dropped, so no row stays highlighted after it
  // leaves the ranking.
  if (hovered_ && std::none_of(items_.begin(), items_.end(), [&](const WordItem& i) {
        return i.word == *hovered_;
      }))
    hovered_.reset();
  fitCounts();
  if (resized) updateGeometry();
  update();
}

double Words::rowHeight() const {
  return std::ceil(QFontMetricsF(rowFont()).height()) + 2 * kPadY;
}

QRectF Words::rowRect(int row) const {
  const double h = rowHeight();
  // Rows stack with kRowSpacing between them: row 2 starts at 2 × (h + 9).
  return QRectF(0, row * (h + kRowSpacing), width(), h);
}

double Words::barArea() const {
  // Clamped at 0, so a very narrow widget draws zero-width bars instead of negative ones.
  return std::max(0.0, width() - 2 * kPadX - kWordWidth - count_.width -
                           kShareWidth - 3 * kGap);
}

QRectF Words::barRect(int row) const {
  const QRectF r = rowRect(row);
  // A 4 px strip centred on the row's middle, starting after the padding, the word column and a
  // gap, as in paintEvent.
  return QRectF(kPadX + kWordWidth + kGap, r.center().y() - 2, barWidth(row), 4);
}

QRectF Words::countBox(int row) const {
  const QRectF r = rowRect(row).adjusted(kPadX, kPadY, -kPadX, -kPadY);
  return QRectF(r.left() + kWordWidth + kGap + barArea() + kGap, r.top(), count_.width,
                r.height());
}

double Words::barWidth(int row) const {
  return wordBarWidth(items_[size_t(row)].count, topCount(items_), barArea());
}

QSize Words::sizeHint() const {
  if (items_.empty())
    return QSize(int(QFontMetricsF(emptyFont()).horizontalAdvance(kNothingYet)) + 1,
                 int(std::ceil(QFontMetricsF(emptyFont()).height())));
  // n rows and n − 1 gaps: three rows 20 px high give 60 + 18 = 78. The empty case has already
  // returned, so size() − 1 cannot wrap.
  const double h = items_.size() * rowHeight() + (items_.size() - 1) * kRowSpacing;
  // 8 + 100 + 44 + 50 + 30 + 60 = 292, where 60 is room for bars.
  return QSize(int(2 * kPadX + kWordWidth + kCountWidth + kShareWidth + 3 * kGap +
                   60),
               int(std::ceil(h)));
}

// A minimum width of 0 lets a narrow parent squeeze the bars instead of being pushed wider; the
// height stays fixed.
QSize Words::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

int Words::rowAt(QPointF pos) const {
  for (int i = 0; i < int(items_.size()); ++i)
    if (rowRect(i).contains(pos)) return i;
  return -1;
}

void Words::setHovered(std::optional<QString> word) {
  if (word == hovered_) return;
  hovered_ = std::move(word);
  update();
}

void Words::mouseMoveEvent(QMouseEvent* e) {
  const int row = rowAt(e->position());
  setHovered(row < 0 ? std::nullopt : std::optional(items_[size_t(row)].word));
}

void Words::leaveEvent(QEvent*) { setHovered(std::nullopt); }

bool Words::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const int row = rowAt(help->pos());
    // Off every row, the tip is hidden and the event ignored, but it still counts as handled and
    // does not reach QWidget::event.
    if (row < 0) {
      QToolTip::hideText();
      e->ignore();
    } else {
      // The row's rectangle is passed so the tip hides once the pointer leaves that row.
      QToolTip::showText(help->globalPos(), wordTooltip(items_[size_t(row)], total_),
                         this, rowRect(row).toAlignedRect());
    }
    return true;
  }
  return QWidget::event(e);
}

void Words::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // The whole exposed area is filled, as WA_OpaquePaintEvent promises Qt that nothing behind shows
  // through.
  p.fillRect(e->rect(), palette().window());
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (items_.empty()) {
    p.setFont(emptyFont());
    p.setPen(theme::tertiaryText());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, kNothingYet);
    return;
  }
  const QFontMetricsF fm(rowFont());
  p.setFont(rowFont());
  const double area = barArea();
  for (int i = 0; i < int(items_.size()); ++i) {
    const WordItem& item = items_[size_t(i)];
    const QRectF row = rowRect(i);
    if (hovered_ == item.word) {
      QColor fill = theme::text();
      fill.setAlphaF(0.06);
      QPainterPath path;
      path.addRoundedRect(row, 4, 4);
      p.fillPath(path, fill);
    }
    const QRectF inner = row.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    double x = inner.left();
    const QRectF wordBox(x, inner.top(), kWordWidth, inner.height());
    p.setPen(theme::text());
    p.drawText(wordBox, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(item.word, Qt::ElideRight, kWordWidth));
    x += kWordWidth + kGap;
    const double bar = wordBarWidth(item.count, topCount(items_), area);
    p.fillRect(QRectF(x, inner.center().y() - 2, bar, 4), theme::accent());
    // x advances by the full bar area, not the bar's length, so counts and shares line up across
    // rows.
    x += area + kGap;
    p.setPen(theme::secondaryText());
    // The count uses the fitted column's font, and the row font is restored at 374 for the next
    // row's word.
    p.setFont(count_.font);
    equal_digits::draw(p, QRectF(x, inner.top(), count_.width, inner.height()),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(item.count));
    p.setFont(rowFont());
    x += count_.width + kGap;
    p.setPen(theme::tertiaryText());
    equal_digits::draw(p, QRectF(x, inner.top(), kShareWidth, inner.height()),
                       Qt::AlignRight | Qt::AlignVCenter,
                       format::share(double(item.count), double(total_)));
  }
}
