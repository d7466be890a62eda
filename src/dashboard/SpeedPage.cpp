/*
 * Builds the Speed Test page's widgets once in the constructor: a start row, a personal-best grid,
 * a progress card holding either the chart or a text, and a fixed set of recent rows. refreshHint
 * and refreshResults then fill them, first at the end of the constructor and again on the hot
 * key's and the test's change signals. refreshResults keeps progress_, the slice the chart draws.
 * A hover on the chart goes through setSelection, which marks the chart and rewrites the progress
 * card's detail from progress_.
 */
#include "dashboard/SpeedPage.h"

#include "dashboard/Cards.h"
#include "dashboard/ProgressChart.h"
#include "dashboard/TextLine.h"
#include "platform/Clock.h"
#include "platform/Theme.h"
#include "typing/HotKey.h"
#include "typing/TypingTest.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using theme::TextRole;

namespace {

// Shared by the Start button's tooltip and keyPressEvent, so the shown shortcut and the handled
// one cannot drift apart.
const QKeySequence kStartShortcut(Qt::CTRL | Qt::Key_T);

TextLine* text(const QFont& font, const QColor& color, QWidget* parent) {
  return new TextLine(font, color, parent);
}

// A push button in the large control size; the prominent one is filled with
// the accent colour.
QPushButton* button(const QString& title, bool prominent, QWidget* parent) {
  auto* b = new QPushButton(title, parent);
  b->setFont(theme::font(TextRole::body));
  b->setMinimumHeight(30);
  b->setCursor(Qt::PointingHandCursor);
  // The plain button uses translucent white over the page, which gets brighter (0.14 to 0.22
  // alpha) while pressed; the prominent one darkens its accent instead.
  const QString fill = prominent ? theme::accent().name() : QStringLiteral("rgba(255,255,255,0.14)");
  const QString pressed = prominent ? theme::accent().darker(120).name()
                                    : QStringLiteral("rgba(255,255,255,0.22)");
  // arg(fill, pressed) fills %1 and %2 in that order, so the first colour is the normal background
  // and the second the pressed one.
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                  " border-radius: 6px; padding: 5px 16px; }"
                                  "QPushButton:pressed { background: %2; }")
                       .arg(fill, pressed));
  return b;
}

}  // namespace

SpeedPage::SpeedPage(TypingTest& test, HotKey& hk, const platform::Clock& clock,
                     Actions actions, QWidget* parent)
    : QWidget(parent), test_(test), hk_(hk), clock_(clock), actions_(std::move(actions)) {
  // Without focus the page would never get key events, and keyPressEvent's Ctrl+T would not fire;
  // a click on the page gives it focus.
  setFocusPolicy(Qt::ClickFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(32);

  // Start row.
  auto* startRow = new QHBoxLayout();
  startRow->setSpacing(10);
  start_ = button(QStringLiteral("Start Test"), true, this);
  start_->setToolTip(kStartShortcut.toString(QKeySequence::NativeText));
  connect(start_, &QPushButton::clicked, this, [this] {
    if (actions_.openTestWindow) actions_.openTestWindow();
  });
  mini_ = button(QStringLiteral("Mini Test"), false, this);
  connect(mini_, &QPushButton::clicked, this, [this] {
    // The mini panel gets kMiniGrace, 0.2 s, as its grace.
    if (actions_.showMiniTest) actions_.showMiniTest(kMiniGrace);
  });
  hint_ = text(theme::font(TextRole::callout), theme::secondaryText(), this);
  startRow->addWidget(start_, 0, Qt::AlignVCenter);
  startRow->addWidget(mini_, 0, Qt::AlignVCenter);
  startRow->addSpacing(6);
  startRow->addWidget(hint_, 1, Qt::AlignVCenter);
  layout->addLayout(startRow);

  // Personal bests: header, divider, one row per length. Digits of the
  // system font are of equal width.
  auto* grid = new QWidget();
  auto* g = new QGridLayout(grid);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(32);
  g->setVerticalSpacing(8);
  // Row 0 of best_ holds the headers, so rows 1 to 4 line up with kBestLengths shifted by one, as
  // refreshResults writes them.
  const char* headers[] = {"Length", "WPM", "Accuracy", "Date"};
  for (int c = 0; c < 4; ++c) {
    best_[0][size_t(c)] = text(theme::font(TextRole::subheadline), theme::secondaryText(), grid);
    best_[0][size_t(c)]->setText(QString::fromLatin1(headers[c]));
    g->addWidget(best_[0][size_t(c)], 0, c);
  }
  // The divider spans five columns, the fifth being the stretch column set below, so the line runs
  // the full card width while the four cells keep their natural widths.
  g->addWidget(divider(Qt::Horizontal, grid), 1, 0, 1, 5);
  for (int r = 1; r <= 4; ++r) {
    const QFont body = theme::font(TextRole::body);
    QFont semibold = body;
    semibold.setWeight(QFont::DemiBold);
    const std::array<TextLine*, 4> row = {
        text(body, theme::text(), grid), text(semibold, theme::text(), grid),
        text(body, theme::text(), grid), text(body, theme::secondaryText(), grid)};
    best_[size_t(r)] = row;
    // Grid row 1 is the divider, so best_ row r sits in grid row r + 1.
    for (int c = 0; c < 4; ++c) g->addWidget(row[size_t(c)], r + 1, c);
  }
  g->setColumnStretch(4, 1);
  layout->addWidget(new Block(QStringLiteral("Personal bests"), grid, this));

  // Progress: the chart, or a text while there are fewer than two results.
  auto* progress = new QWidget();
  auto* pv = new QVBoxLayout(progress);
  pv->setContentsMargins(0, 0, 0, 0);
  chart_ = new ProgressChart(progress);
  // The chart reports every position under the pointer, or nothing on leaving; setSelection drops
  // repeats.
  chart_->setHoverHandler([this](std::optional<int> i) { setSelection(i); });
  progressEmpty_ = text(theme::font(TextRole::body), theme::tertiaryText(), progress);
  pv->addWidget(chart_);
  pv->addWidget(progressEmpty_);
  progressBlock_ = new Block(QStringLiteral("Progress"), progress, this);
  layout->addWidget(progressBlock_);

  // Recent: the empty-state text, then the rows.
  auto* recent = new QWidget();
  auto* rv = new QVBoxLayout(recent);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->setSpacing(0);
  recentEmpty_ = text(theme::font(TextRole::body), theme::tertiaryText(), recent);
  recentEmpty_->setText(QStringLiteral("No tests yet."));
  rv->addWidget(recentEmpty_);
  recentList_ = new QWidget(recent);
  auto* list = new QVBoxLayout(recentList_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  // Each row is followed by its divider, so in the list's layout row i is item 2i and its divider
  // item 2i + 1, which refreshResults relies on to hide both together.
  for (size_t i = 0; i < speedtext::kRecentCount; ++i) {
    auto* row = new QWidget(recentList_);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 7, 0, 7);
    h->setSpacing(8);
    const QFont body = theme::font(TextRole::body);
    QFont medium = body;
    medium.setWeight(QFont::Medium);
    RecentWidgets w{text(medium, theme::text(), row),
                    text(body, theme::secondaryText(), row),
                    text(body, theme::secondaryText(), row),
                    text(body, theme::tertiaryText(), row)};
    w.speed->setFixedWidth(80);
    w.accuracy->setFixedWidth(50);
    w.when->setAlignment(Qt::AlignRight);
    h->addWidget(w.speed);
    h->addWidget(w.accuracy);
    h->addWidget(w.length);
    h->addStretch(1);
    h->addWidget(w.when);
    list->addWidget(row);
    list->addWidget(divider(Qt::Horizontal, recentList_));
    recent_.push_back(w);
  }
  rv->addWidget(recentList_);
  layout->addWidget(new Block(QStringLiteral("Recent"), recent, this));
  layout->addStretch(1);

  // Both connections refresh at once on change; the page caches nothing but progress_ and the
  // selection.
  connect(&test_, &TypingTest::resultsChanged, this, [this] { refreshResults(); });
  connect(&hk_, &HotKey::shortcutChanged, this, [this] { refreshHint(); });
  refreshHint();
  refreshResults();
}

void SpeedPage::setSelection(std::optional<int> index) {
  // The pointer moving within one position reports the same index again; returning early avoids
  // repainting the chart and rewriting the detail for nothing.
  if (index == selection_) return;
  selection_ = index;
  chart_->setSelected(selection_);
  refreshDetail();
}

void SpeedPage::refreshHint() {
  const std::optional<Shortcut>& s = hk_.shortcut();
  hint_->setText(s ? QStringLiteral("Mini test from anywhere: ") + s->display() : QString());
}

void SpeedPage::refreshResults() {
  const std::vector<TestResult>& results = test_.results();
  for (size_t r = 0; r < 4; ++r) {
    // Rows come in kBestLengths order (15, 30, 60, 120 s), written to grid rows 1 to 4.
    const int64_t d = speedtext::kBestLengths[r];
    const speedtext::BestRow row = speedtext::bestRow(d, test_.best(d));
    const QString* cells[] = {&row.length, &row.wpm, &row.accuracy, &row.date};
    for (size_t c = 0; c < 4; ++c) best_[r + 1][c]->setText(*cells[c]);
  }

  progress_ = speedtext::progress(results);
  // One result cannot make a line, so the chart appears only from two results on; with one, the
  // text shows instead.
  const bool charted = progress_.size() >= 2;
  std::vector<double> speeds;
  speeds.reserve(progress_.size());
  for (const TestResult& r : progress_) speeds.push_back(r.wpm);
  // The chart gets the speeds even while hidden, so it is current as soon as a second result makes
  // it visible.
  chart_->setSpeeds(std::move(speeds));
  chart_->setVisible(charted);
  progressEmpty_->setText(
      charted ? QString() : QStringLiteral("Take a couple of tests to see your progress."));
  progressEmpty_->setVisible(!charted);
  // The selection is an index into progress_, which may just have shifted; with 40 results a new
  // one moves every result down one place, so the detail must be taken again.
  refreshDetail();

  // The empty text is for no results at all; with any result the list below has at least one row.
  recentEmpty_->setVisible(results.empty());
  const std::vector<TestResult> recent = speedtext::recent(results);
  const double now = clock_.now();
  for (size_t i = 0; i < recent_.size(); ++i) {
    QWidget* row = recent_[i].speed->parentWidget();
    const bool shown = i < recent.size();
    // A row and its divider come and go together.
    row->setVisible(shown);
    // Item 2i + 1 of the list layout is row i's divider.
    recentList_->layout()->itemAt(int(2 * i + 1))->widget()->setVisible(shown);
    if (!shown) continue;
    const speedtext::RecentRow t = speedtext::recentRow(recent[i], now);
    recent_[i].speed->setText(t.speed);
    recent_[i].accuracy->setText(t.accuracy);
    recent_[i].length->setText(t.length);
    recent_[i].when->setText(t.when);
  }
  // With no rows the list itself is hidden, leaving only the empty text in the card.
  recentList_->setVisible(!recent.empty());
}

void SpeedPage::refreshDetail() {
  // The selection only counts where the chart is drawn.
  const std::optional<TestResult> r =
      progress_.size() >= 2 ? speedtext::selected(progress_, selection_) : std::nullopt;
  progressBlock_->setDetail(r ? std::optional(speedtext::detail(*r)) : std::nullopt);
}

void SpeedPage::keyPressEvent(QKeyEvent* e) {
  // Reached only when no window-wide action already takes Ctrl+T.
  if (QKeySequence(e->keyCombination()) == kStartShortcut) {
    // Accepting keeps the event from going on to the parent widgets.
    e->accept();
    if (actions_.openTestWindow) actions_.openTestWindow();
    return;
  }
  QWidget::keyPressEvent(e);
}

QString SpeedPage::hint() const { return hint_->text(); }

QString SpeedPage::bestCell(int row, int column) const {
  return best_[size_t(row)][size_t(column)]->text();
}

QString SpeedPage::progressText() const {
  // isVisibleTo(this) asks about the text's own visibility within the page, so the answer does not
  // depend on whether the page itself is shown.
  return progressEmpty_->isVisibleTo(this) ? progressEmpty_->text() : QString();
}

QString SpeedPage::recentEmptyText() const {
  return recentEmpty_->isVisibleTo(this) ? recentEmpty_->text() : QString();
}

std::vector<speedtext::RecentRow> SpeedPage::recentRows() const {
  std::vector<speedtext::RecentRow> rows;
  for (const RecentWidgets& w : recent_) {
    // refreshResults shows a leading run of rows, so the first hidden row ends the shown ones.
    if (!w.speed->parentWidget()->isVisibleTo(this)) break;
    rows.push_back({w.speed->text(), w.accuracy->text(), w.length->text(), w.when->text()});
  }
  return rows;
}
