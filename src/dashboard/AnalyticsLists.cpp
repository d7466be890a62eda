/*
 * Paints three custom list widgets for the Analytics page: KeyChart draws name, bar and count
 * rows; KeyTypes draws title, thin bar, sum and share rows; AverageList draws label and value
 * rows. KeyChart and KeyTypes show "Nothing yet." when empty. Each widget fills its exposed rect
 * with the window colour itself. On new data each compares against what it drew before, so a key
 * press repaints only the rows that changed. Counts go through equal_digits, so a column's width
 * depends only on how many digits it holds.
 */
#include "dashboard/AnalyticsLists.h"

#include "dashboard/Format.h"
#include "platform/EqualDigits.h"
#include "platform/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using theme::withAlpha;

using theme::TextRole;

namespace {

const QString kNothingYet = QStringLiteral("Nothing yet.");

QFont emptyFont() { return theme::font(TextRole::body); }
QFont nameFont() { return theme::font(TextRole::caption); }
QFont annotationFont() { return theme::font(TextRole::caption2); }
QFont rowFont() { return theme::font(TextRole::callout); }

int emptyHeight() { return int(std::ceil(QFontMetricsF(emptyFont()).height())); }

void paintNothingYet(QPainter& p, const QRect& r) {
  p.setFont(emptyFont());
  p.setPen(theme::tertiaryText());
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop, kNothingYet);
}

}  // namespace

// ---- KeyChart

KeyChart::KeyChart(QWidget* parent) : QWidget(parent) {
  // paintEvent fills its exposed rect itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  resizeToItems();
}

// kExtra is split between the space above the first row and below the last, as rowRect starts at
// kExtra / 2.
void KeyChart::resizeToItems() {
  setFixedHeight(items_.empty() ? emptyHeight()
                                : int(items_.size()) * kRowHeight + kExtra);
}

KeyChart::Layout KeyChart::layoutOf(const std::vector<KeyItem>& items) {
  Layout l;
  double nameWidth = 0;
  int64_t top = 0;
  for (const KeyItem& item : items) {
    auto w = nameWidths_.constFind(item.name);
    if (w == nameWidths_.cend())
      w = nameWidths_.insert(item.name, QFontMetricsF(nameFont()).horizontalAdvance(item.name));
    nameWidth = std::max(nameWidth, *w);
    top = std::max(top, item.count);
  }
  // With equal digits no count's text is wider than the largest count's, and
  // that one is as wide as any other count with as many digits.
  const int digits = items.empty() ? 0 : int(QString::number(top).size());
  // The note column is measured again only when the largest count changes its number of digits, as
  // from 999 to 1000.
  if (digits != noteDigits_) {
    noteDigits_ = digits;
    noteWidth_ = digits ? equal_digits::advance(annotationFont(), format::grouped(top)) : 0;
  }
  l.noteWidth = noteWidth_;
  // Bars start 8 px after the widest name, rounded up to a whole pixel.
  l.barX = std::ceil(nameWidth) + 8;
  return l;
}

double KeyChart::barArea() const {
  // What remains after the name column, the note column and an 8 px margin, never below 0.
  return std::max(0.0, width() - layout_.barX - layout_.noteWidth - 8);
}

double KeyChart::barLength(size_t row) const {
  // The first item's count is the full length, at least 1 so that a first count of 0 does not
  // divide by zero; items_ must not be empty. Over 200 px with a first count of 400, a count of
  // 100 gets 50 px.
  const int64_t top = std::max<int64_t>(items_.front().count, 1);
  return barArea() * double(items_[row].count) / double(top);
}

void KeyChart::setItems(std::vector<KeyItem> items) {
  if (items == items_) return;
  const Layout layout = layoutOf(items);
  // Rows can be repainted one by one only when the names, their number and the column layout all
  // stay as drawn.
  const bool same = items.size() == items_.size() && layout == layout_ &&
                    std::equal(items.begin(), items.end(), items_.begin(),
                               [](const KeyItem& a, const KeyItem& b) { return a.name == b.name; });
  const bool resized = items.size() != items_.size();
  // The old counts are kept to tell which rows' texts changed.
  std::vector<KeyItem> old = std::move(items_);
  items_ = std::move(items);
  layout_ = layout;
  if (resized) resizeToItems();
  if (!same) {
    // Anything else changed, so every bar length is taken afresh and the whole widget repainted.
    drawnBars_.clear();
    for (size_t i = 0; i < items_.size(); ++i) drawnBars_.push_back(barLength(i));
    return update();
  }
  // A key press changes one count: only rows whose text changes or whose
  // bar moves visibly are painted again.
  for (size_t i = 0; i < items_.size(); ++i) {
    const double bar = barLength(i);
    // A bar keeps its drawn length until it would move by 1/64 px. Over 300 px with a first count
    // of 10 000, one more count on another row moves its bar 0.03 px and is drawn. With 100 000 it
    // moves 0.003 px and is not, though the row still repaints for its new count text.
    const bool moved = std::abs(bar - drawnBars_[i]) >= 1.0 / 64;
    if (moved) drawnBars_[i] = bar;
    if (moved || items_[i].count != old[i].count) update(rowRect(int(i)).toAlignedRect());
  }
}

void KeyChart::resizeEvent(QResizeEvent*) {
  // Bar lengths depend on the width, so they are all taken again for the new size.
  for (size_t i = 0; i < items_.size() && i < drawnBars_.size(); ++i) drawnBars_[i] = barLength(i);
}

void KeyChart::setSelected(std::optional<QString> name) {
  if (name == selected_) return;
  selected_ = std::move(name);
  update();
}

void KeyChart::setHoverHandler(std::function<void(std::optional<QString>)> handler) {
  onHover_ = std::move(handler);
}

double KeyChart::barOpacity(int row) const {
  return !selected_ || *selected_ == items_[size_t(row)].name ? 1.0 : kDimmedOpacity;
}

QRectF KeyChart::rowRect(int row) const {
  return QRectF(0, kExtra / 2.0 + row * kRowHeight, width(), kRowHeight);
}

void KeyChart::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), palette().window());
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (items_.empty()) return paintNothingYet(p, rect());
  const double barX = layout_.barX, noteWidth = layout_.noteWidth;
  for (int i = 0; i < int(items_.size()); ++i) {
    const KeyItem& item = items_[size_t(i)];
    const QRectF row = rowRect(i);
    // Rows outside the repainted region are skipped, which keeps the partial updates from setItems
    // cheap.
    if (!e->region().intersects(row.toAlignedRect())) continue;
    p.setFont(nameFont());
    p.setPen(theme::secondaryText());
    p.drawText(QRectF(0, row.top(), barX - 8, row.height()),
               Qt::AlignRight | Qt::AlignVCenter, item.name);
    // The bar is inset 4 px at top and bottom and uses the stored drawn length, not the current
    // count.
    const QRectF bar(barX, row.top() + 4, drawnBars_[size_t(i)], row.height() - 8);
    p.fillRect(bar, withAlpha(theme::accent(), barOpacity(i)));
    p.setFont(annotationFont());
    // The count follows the bar's end by 4 px instead of sitting in a fixed column.
    equal_digits::draw(p, QRectF(bar.right() + 4, row.top(), noteWidth + 4, row.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, format::grouped(item.count));
  }
}

void KeyChart::mouseMoveEvent(QMouseEvent* e) {
  if (!onHover_) return;
  // The first row containing the pointer is reported; the kExtra space above and below the rows
  // reports nothing.
  for (int i = 0; i < int(items_.size()); ++i)
    if (rowRect(i).contains(e->position())) return onHover_(items_[size_t(i)].name);
  onHover_(std::nullopt);
}

void KeyChart::leaveEvent(QEvent*) {
  if (onHover_) onHover_(std::nullopt);
}

// ---- KeyTypes

KeyTypes::KeyTypes(QWidget* parent)
    : QWidget(parent), rowHeight_(std::ceil(QFontMetricsF(rowFont()).height())) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fitSums();
}

bool KeyTypes::fitSums() {
  // With equal digits a sum's text is as wide as any other with as many
  // digits: the column is fitted again only when a sum gains a digit or
  // the width changes, not on every key press.
  std::vector<int> digits{width()};
  // The key is the width followed by each sum's digit count. An equal key means the fit still
  // holds, and false is returned.
  for (const KeyItem& row : rows_) digits.push_back(int(QString::number(row.count).size()));
  if (digits == fittedFor_) return false;
  fittedFor_ = std::move(digits);
  QStringList sums;
  for (const KeyItem& row : rows_) sums << format::grouped(row.count);
  // fitColumn gets the sums, kSumWidth, and the room left after the title, share column, three
  // gaps and kMinBarArea. Only its width and font are used.
  const FittedColumn fitted =
      fitColumn(rowFont(), sums, kSumWidth,
                width() - kTitleWidth - kShareWidth - 3 * kGap - kMinBarArea);
  // True only when the column's width or font differs, which is when every row must be repainted.
  const bool changed = fitted.width != sum_.width || fitted.font != sum_.font;
  sum_ = fitted;
  return changed;
}

void KeyTypes::resizeEvent(QResizeEvent*) {
  fitSums();
  // The snapshot is taken again so that setRows compares against what the new width draws.
  drawn_ = drawn();
}

std::vector<KeyTypes::Drawn> KeyTypes::drawn() const {
  std::vector<Drawn> out;
  // Bar widths are rounded to whole pixels here, so a bar change under half a pixel does not by
  // itself mark its row as changed.
  for (int i = 0; i < int(rows_.size()); ++i)
    out.push_back({rows_[size_t(i)].name, rows_[size_t(i)].count,
                   format::share(double(rows_[size_t(i)].count), double(total_)),
                   std::lround(barWidth(i))});
  return out;
}

void KeyTypes::setRows(std::vector<KeyItem> rows, int64_t total) {
  if (rows == rows_ && total == total_) return;
  const bool resized = rows.size() != rows_.size();
  rows_ = std::move(rows);
  total_ = total;
  if (resized) updateGeometry();
  const bool refitted = fitSums();
  // A key press moves every share a little: only rows whose drawing changes
  // (a text, or a bar by a whole pixel) are painted again.
  std::vector<Drawn> now = drawn();
  if (resized || refitted || now.size() != drawn_.size()) {
    update();
  } else {
    // Each changed row's rect is widened by a pixel above and below, matching the region
    // paintEvent tests for that row.
    for (size_t i = 0; i < now.size(); ++i)
      if (!(now[i] == drawn_[i])) update(rowRect(int(i)).toAlignedRect().adjusted(0, -1, 0, 1));
  }
  drawn_ = std::move(now);
}

QRectF KeyTypes::rowRect(int row) const {
  const double h = rowHeight();
  return QRectF(0, row * (h + kRowSpacing), width(), h);
}

double KeyTypes::rowHeight() const { return rowHeight_; }

double KeyTypes::barArea() const {
  // The bar gets whatever the title, the fitted sum, the share and three gaps leave, never below
  // 0.
  return std::max(0.0, width() - kTitleWidth - sum_.width - kShareWidth - 3 * kGap);
}

QRectF KeyTypes::barRect(int row) const {
  const QRectF r = rowRect(row);
  return QRectF(kTitleWidth + kGap, r.center().y() - 2, barWidth(row), 4);
}

QRectF KeyTypes::sumBox(int row) const {
  const QRectF r = rowRect(row);
  return QRectF(kTitleWidth + kGap + barArea() + kGap, r.top(), sum_.width, r.height());
}

double KeyTypes::barWidth(int row) const {
  // Relative to the first row's count; rows_ must not be empty.
  return keyTypeBarWidth(rows_[size_t(row)].count, rows_.front().count, barArea());
}

QSize KeyTypes::sizeHint() const {
  if (rows_.empty()) return QSize(200, emptyHeight());
  // n rows and n − 1 gaps: with h = 18 and a spacing of 6, three rows need 3·18 + 2·6 = 66 px.
  const double h = rows_.size() * rowHeight() + (rows_.size() - 1) * kRowSpacing;
  return QSize(int(kTitleWidth + kSumWidth + kShareWidth + 3 * kGap + 60), int(std::ceil(h)));
}

// No minimum width, but never shorter than all its rows.
QSize KeyTypes::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void KeyTypes::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), palette().window());
  p.setRenderHint(QPainter::TextAntialiasing);
  if (rows_.empty()) return paintNothingYet(p, rect());
  p.setFont(rowFont());
  const QFontMetricsF fm(rowFont());
  const double h = rowHeight(), area = barArea();
  for (int i = 0; i < int(rows_.size()); ++i) {
    const KeyItem& row = rows_[size_t(i)];
    const double y = i * (h + kRowSpacing);
    if (!e->region().intersects(rowRect(i).toAlignedRect().adjusted(0, -1, 0, 1))) continue;
    double x = 0;
    p.setPen(theme::text());
    // Columns run left to right: the elided title, the 4 px bar centred on the row, the
    // right-aligned sum in its fitted font, then the share.
    p.drawText(QRectF(x, y, kTitleWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(row.name, Qt::ElideRight, kTitleWidth));
    x += kTitleWidth + kGap;
    p.fillRect(QRectF(x, y + h / 2 - 2, barWidth(i), 4), theme::accent());
    x += area + kGap;
    p.setPen(theme::secondaryText());
    p.setFont(sum_.font);
    equal_digits::draw(p, QRectF(x, y, sum_.width, h), Qt::AlignRight | Qt::AlignVCenter,
                       format::grouped(row.count));
    // The fitted font may differ from rowFont, so the row font is set back before the share is
    // drawn.
    p.setFont(rowFont());
    x += sum_.width + kGap;
    p.setPen(theme::tertiaryText());
    equal_digits::draw(p, QRectF(x, y, kShareWidth, h), Qt::AlignRight | Qt::AlignVCenter,
                       format::share(double(row.count), double(total_)));
  }
}

// ---- AverageList

AverageList::AverageList(QWidget* parent)
    : QWidget(parent), rowHeight_(std::ceil(QFontMetricsF(theme::font(TextRole::body)).height())) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AverageList::setRows(std::vector<Average> rows) {
  if (rows == rows_) return;
  // Changed rows are found before rows_ is replaced. A different row count instead redoes the
  // geometry and repaints the whole widget.
  const bool resized = rows.size() != rows_.size();
  // A key press changes a few figures: only their rows are painted again.
  std::vector<int> changed;
  if (!resized)
    for (size_t i = 0; i < rows.size(); ++i)
      if (!(rows[i] == rows_[i])) changed.push_back(int(i));
  rows_ = std::move(rows);
  if (resized) {
    updateGeometry();
    return update();
  }
  const double h = rowHeight();
  for (int i : changed) update(QRectF(0, i * (h + kSpacing), width(), h).toAlignedRect());
}

double AverageList::rowHeight() const { return rowHeight_; }

QSize AverageList::sizeHint() const {
  const double n = double(rows_.size());
  return QSize(240, int(std::ceil(n * rowHeight() + std::max(0.0, n - 1) * kSpacing)));
}

QSize AverageList::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void AverageList::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), palette().window());
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(theme::font(TextRole::body));
  const double h = rowHeight();
  for (int i = 0; i < int(rows_.size()); ++i) {
    const QRectF r(0, i * (h + kSpacing), width(), h);
    p.setPen(theme::text());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, rows_[size_t(i)].label);
    p.setPen(theme::secondaryText());
    // The value is right-aligned in the same full-width rect as the left-aligned label.
    equal_digits::draw(p, r, Qt::AlignRight | Qt::AlignVCenter, rows_[size_t(i)].value);
  }
}
