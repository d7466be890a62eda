/*
 * Builds the Overview page and keeps it in step with the store. The constructor lays out a row of
 * four tiles, the keyboard card, and a bottom row holding the word list and the hour chart, then
 * refreshes once. Store signals go through scheduleRefresh. While the page is off screen, that
 * only marks it stale, and showEvent catches up; otherwise it asks the shared frame clock to run
 * refresh on the next frame. refresh recomputes the tiles, the keyboard counts and the hour bars,
 * and redoes the word ranking only when its source changed. setHour keeps the chart's selection
 * and the hour block's detail in step with hour_.
 */
#include "dashboard/Overview.h"

#include "dashboard/Cards.h"
#include "dashboard/HourChart.h"
#include "dashboard/KeyboardBlock.h"
#include "dashboard/OverviewText.h"
#include "dashboard/Words.h"
#include "platform/FrameClock.h"
#include "platform/OnScreen.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// How many leading words are asked of the store and kept by topWords.
constexpr size_t kTopWords = 6;

}  // namespace

Overview::Overview(Store& store, platform::Defaults& defaults, LiveKeys& live,
                   const Scope& scope, QWidget* parent)
    : QWidget(parent), store_(store), scope_(scope) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(24);

  auto* stats = new QHBoxLayout();
  stats->setSpacing(20);
  const char* labels[] = {"Words", "Keystrokes", "Average WPM", "Active time"};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) stats->addWidget(divider(Qt::Vertical, this));
    tiles_[size_t(i)] = new Stat(QString::fromLatin1(labels[i]), this);
    stats->addWidget(tiles_[size_t(i)], 1, Qt::AlignTop);
  }
  layout->addLayout(stats);

  // The keyboard card takes the height the two rows leave.
  keyboard_ = new KeyboardBlock(defaults, live, this);
  layout->addWidget(keyboard_, 1);

  auto* bottom = new QHBoxLayout();
  bottom->setSpacing(32);
  words_ = new Words();
  bottom->addWidget(new Block(QStringLiteral("Top words"), words_, this), 1,
                    Qt::AlignTop);
  chart_ = new HourChart();
  // Hover on the chart goes straight to setHour, so the page, not the chart, owns the selection.
  chart_->setHoverHandler([this](std::optional<int> h) { setHour(h); });
  hourBlock_ = new Block(QStringLiteral("By hour"), chart_, this);
  bottom->addWidget(hourBlock_, 1, Qt::AlignTop);
  layout->addLayout(bottom);

  connect(&store_, &Store::daysChanged, this, [this] { scheduleRefresh(); });
  connect(&store_, &Store::dayChanged, this, [this] { scheduleRefresh(); });
  refresh();
}

bool Overview::refreshPending() const { return platform::FrameClock::shared().pending(this); }

void Overview::setScope(const Scope& scope) {
  if (scope == scope_) return;
  scope_ = scope;
  refresh();
}

void Overview::scheduleRefresh() {
  if (!platform::onScreen(*this)) {
    stale_ = true;
    return;
  }
  // Requests are keyed by this widget, the same key that refreshPending and refresh's cancel use.
  platform::FrameClock::shared().request(this, [this] { refresh(); });
}

void Overview::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (stale_) refresh();
}

void Overview::refresh() {
  // Cancelling first means that a direct call (setScope, showEvent, a test) drops a frame request
  // already queued, so the same work is not done again on the next frame.
  platform::FrameClock::shared().cancel(this);
  stale_ = false;
  const Day aggregate = store_.total(scope_);
  std::optional<Day> yesterday;
  // Only the today period gets yesterday's aggregate; every other period passes null, and its
  // tiles carry no comparison note.
  if (scope_.kind == Scope::Kind::today)
    yesterday = store_.total(Scope::of(Scope::Kind::yesterday));

  const OverviewTiles t = overviewTiles(aggregate, yesterday ? &*yesterday : nullptr);
  const TileText* texts[] = {&t.words, &t.keystrokes, &t.speed, &t.active};
  for (size_t i = 0; i < 4; ++i) {
    tiles_[i]->setValue(texts[i]->value);
    tiles_[i]->setNote(texts[i]->note);
  }

  keyboard_->setCounts(aggregate.keys);

  // Every counted word also counts in wordCount, so an unchanged count means
  // unchanged words. The ranking reads the period's leading words, not the
  // whole vocabulary.
  const std::vector<QString> today = store_.lastDays(1);
  // The key holds the first entry of lastDays(1), or an empty string when there is none, so a new
  // latest day reruns the ranking even when the word count is unchanged.
  WordsSource source{scope_, today.empty() ? QString() : today.front(), aggregate.wordCount};
  // wordsSource_ starts empty, so the first refresh always ranks the words.
  if (source != wordsSource_) {
    wordsSource_ = source;
    words_->setItems(topWords(store_.leadingWords(scope_, kTopWords), kTopWords),
                     aggregate.wordCount);
  }

  // The page keeps its own copy of the 24 hourly counts, so setHour can build the detail without
  // the aggregate, which is gone after refresh returns.
  hours_.assign(aggregate.hours.begin(), aggregate.hours.begin() + 24);
  chart_->setHours(hours_);
  // The detail is rebuilt on every refresh, so the selected hour's count and share follow new
  // presses.
  hourBlock_->setDetail(hour_ ? std::optional(hourDetail(*hour_, hours_))
                              : std::nullopt);
}

void Overview::setHour(std::optional<int> hour) {
  // An unchanged hour returns at once, so pointer moves within one slot repaint nothing.
  if (hour == hour_) return;
  hour_ = hour;
  chart_->setSelected(hour_);
  hourBlock_->setDetail(hour_ ? std::optional(hourDetail(*hour_, hours_))
                              : std::nullopt);
}
