#include "dashboard/AnalyticsPage.h"

#include "dashboard/AnalyticsCharts.h"
#include "dashboard/AnalyticsLists.h"
#include "dashboard/CalendarView.h"
#include "dashboard/Cards.h"
#include "dashboard/SpeedChart.h"
#include "dashboard/TextLine.h"
#include "dashboard/WordsChart.h"
#include "platform/FrameClock.h"
#include "platform/OnScreen.h"
#include "platform/Theme.h"
#include "store/Store.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using theme::TextRole;

namespace {

constexpr int kSpacing = 32;

QHBoxLayout* row(QVBoxLayout* page) {
  auto* r = new QHBoxLayout();
  r->setSpacing(kSpacing);
  page->addLayout(r);
  return r;
}

// Whether some of w's rectangle lies inside every ancestor up to its window
// (a card scrolled out of a scroll area's viewport has none).
bool inView(const QWidget& w) {
  QRect r = w.rect();
  for (const QWidget* c = &w; !c->isWindow() && c->parentWidget(); c = c->parentWidget()) {
    r = r.translated(c->pos()) & c->parentWidget()->rect();
    if (r.isEmpty()) return false;
  }
  return true;
}

}  // namespace

AnalyticsPage::AnalyticsPage(Store& store, const Scope& scope, ScopeSetter setScope,
                             QWidget* parent)
    : QWidget(parent), store_(store), scope_(scope), setScope_(std::move(setScope)),
      data_(store) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(kSpacing);

  QHBoxLayout* top = row(page);
  calendar_ = new CalendarView(store_);
  calendar_->setScope(scope_);
  calendar_->setChooseHandler([this](const QString& key) {
    if (setScope_) setScope_(Scope::day(key));
  });
  calendarBlock_ = new Block(QStringLiteral("Calendar"), calendar_, this);
  calendarBlock_->setFixedWidth(kCalendarWidth);
  top->addWidget(calendarBlock_, 0, Qt::AlignTop);
  wordsChart_ = new WordsChart();
  wordsChart_->setHoverHandler([this](std::optional<int> i) {
    setWordsDate(i ? std::optional(series_[size_t(*i)].id) : std::nullopt);
  });
  wordsBlock_ = new Block(wordsTitle(false), wordsChart_, this);
  top->addWidget(wordsBlock_, 1, Qt::AlignTop);

  auto* speed = new QWidget();
  auto* speedColumn = new QVBoxLayout(speed);
  speedColumn->setContentsMargins(0, 0, 0, 0);
  speedColumn->setSpacing(8);
  speedChart_ = new SpeedChart(speed);
  speedChart_->setHoverHandler([this](std::optional<int> i) {
    setSpeedDate(i ? std::optional(series_[size_t(*i)].id) : std::nullopt);
  });
  speedColumn->addWidget(speedChart_);
  legend_ = new TextLine(theme::font(TextRole::caption), theme::tertiaryText(), speed);
  legend_->setText(QStringLiteral("Solid: daily average \u00B7 Dashed: peak"));
  speedColumn->addWidget(legend_);
  speedBlock_ = new Block(QStringLiteral("Typing speed"), speed, this);
  page->addWidget(speedBlock_);

  QHBoxLayout* third = row(page);
  weekdayChart_ = new WeekdayChart();
  weekdayChart_->setHoverHandler([this](std::optional<int> i) {
    setWeekday(i ? std::optional(kWeekdayLabels[size_t(*i)]) : std::nullopt);
  });
  weekdayBlock_ = new Block(QStringLiteral("Words by weekday"), weekdayChart_, this);
  third->addWidget(weekdayBlock_, 1, Qt::AlignTop);
  averages_ = new AverageList();
  averagesBlock_ = new Block(QStringLiteral("Averages"), averages_, this);
  third->addWidget(averagesBlock_, 1, Qt::AlignTop);

  QHBoxLayout* fourth = row(page);
  keyChart_ = new KeyChart();
  keyChart_->setHoverHandler([this](std::optional<QString> name) { setKeyName(name); });
  keysBlock_ = new Block(QStringLiteral("Most used keys"), keyChart_, this);
  fourth->addWidget(keysBlock_, 1, Qt::AlignTop);
  keyTypes_ = new KeyTypes();
  keyTypesBlock_ = new Block(QStringLiteral("Key types"), keyTypes_, this);
  fourth->addWidget(keyTypesBlock_, 1, Qt::AlignTop);

  cards_ = {calendarBlock_, wordsBlock_,   speedBlock_,  weekdayBlock_,
            averagesBlock_, keysBlock_, keyTypesBlock_};
  // A card left behind catches up before it or any of its widgets paints.
  for (Block* card : cards_) {
    card->installEventFilter(this);
    for (QWidget* w : card->findChildren<QWidget*>()) w->installEventFilter(this);
  }

  connect(&store_, &Store::daysChanged, this, [this] {
    data_.noteDaysChanged();
    scheduleRefresh();
  });
  connect(&store_, &Store::dayChanged, this, [this] { scheduleRefresh(); });
  refresh(/*exact=*/true);
}

bool AnalyticsPage::refreshPending() const { return platform::FrameClock::shared().pending(this); }

void AnalyticsPage::setScope(const Scope& scope) {
  if (scope == scope_) return;
  scope_ = scope;
  calendar_->setScope(scope_);
  refresh(/*exact=*/true);
}

void AnalyticsPage::scheduleRefresh() {
  if (!platform::onScreen(*this)) {
    stale_ = true;
    return;
  }
  platform::FrameClock::shared().request(this, [this] { refresh(); });
}

void AnalyticsPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (stale_) refresh(/*exact=*/true);
}

void AnalyticsPage::refresh(bool exact) {
  platform::FrameClock::shared().cancel(this);
  stale_ = false;
  const AnalyticsFigures& f = data_.compute(scope_);
  byMonth_ = f.byMonth;
  series_ = f.series;
  for (int c = 0; c < kCards; ++c) {
    behind_[size_t(c)] = !exact && !inView(*cards_[size_t(c)]);
    if (!behind_[size_t(c)]) refreshCard(Card(c), f, exact);
  }
}

bool AnalyticsPage::behind(const Block* card) const {
  for (int c = 0; c < kCards; ++c)
    if (cards_[size_t(c)] == card) return behind_[size_t(c)];
  return false;
}

bool AnalyticsPage::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::Paint) return false;
  if (std::find(behind_.begin(), behind_.end(), true) == behind_.end()) return false;
  for (QObject* o = watched; o && o != this; o = o->parent())
    for (int c = 0; c < kCards; ++c)
      if (cards_[size_t(c)] == o && behind_[size_t(c)]) {
        behind_[size_t(c)] = false;
        refreshCard(Card(c), data_.compute(scope_), /*exact=*/true);
        return false;
      }
  return false;
}

void AnalyticsPage::refreshCard(Card card, const AnalyticsFigures& f, bool exact) {
  switch (card) {
    case calendarCard:
      // The calendar shades days by their words: a key that ends no word
      // leaves it as it is, unless the pointer rests on a day (whose speed
      // and active time its footer shows).
      if (exact || calendar_->hoverKey() || !(f.days == calendarShows_)) {
        calendar_->refresh();
        calendarShows_ = f.days;
      }
      return;
    case wordsCard:
      wordsBlock_->setTitle(wordsTitle(f.byMonth));
      wordsChart_->setSeries(f.series, f.byMonth, exact);
      return showWordsSelection();
    case speedCard:
      speedChart_->setSeries(f.series, f.byMonth, exact);
      return showSpeedSelection();
    case weekdayCard:
      weekdays_ = f.weekdays;
      weekdayChart_->setCounts(weekdays_, exact);
      return showWeekdaySelection();
    case averagesCard:
      // The date costs a pattern lookup: looked up again only for another
      // day (on a busiest day, each word changes the count, not the day).
      if (busiestText_.isEmpty() || f.busiest.key != busiest_.key ||
          f.busiest.words != busiest_.words || f.busiest.kept != busiest_.kept) {
        if (busiestText_.isEmpty() || f.busiest.key != busiest_.key)
          busiestLabel_ = busiestDayLabel(f.busiest.key);
        busiest_ = f.busiest;
        busiestText_ = busiestDayText(busiest_, busiestLabel_);
      }
      return averages_->setRows(averages(f.agg, busiestText_, f.busiest.kept));
    case keysCard:
      keyItems_ = keyItems(f.agg.keys);
      keyTotal_ = f.agg.total;
      keyChart_->setItems(keyItems_);
      return showKeySelection();
    case keyTypesCard:
      return keyTypes_->setRows(keyTypeRows(f.agg.keys), f.agg.total);
    case kCards:
      return;
  }
}

void AnalyticsPage::setWordsDate(std::optional<double> date) {
  if (date == wordsDate_) return;
  wordsDate_ = date;
  showWordsSelection();
}

void AnalyticsPage::setSpeedDate(std::optional<double> date) {
  if (date == speedDate_) return;
  speedDate_ = date;
  showSpeedSelection();
}

void AnalyticsPage::setWeekday(std::optional<QString> label) {
  if (label == weekday_) return;
  weekday_ = std::move(label);
  showWeekdaySelection();
}

void AnalyticsPage::setKeyName(std::optional<QString> name) {
  if (name == keyName_) return;
  keyName_ = std::move(name);
  showKeySelection();
}

void AnalyticsPage::showWordsSelection() {
  const std::optional<size_t> i = pointFor(wordsDate_, series_, byMonth_);
  wordsChart_->setSelected(i ? std::optional(int(*i)) : std::nullopt);
  wordsBlock_->setDetail(i ? std::optional(wordsDetail(series_[*i], byMonth_))
                           : std::nullopt);
}

void AnalyticsPage::showSpeedSelection() {
  const std::optional<size_t> i = pointFor(speedDate_, series_, byMonth_);
  speedChart_->setSelected(i ? std::optional(int(*i)) : std::nullopt);
  speedBlock_->setDetail(i ? std::optional(speedDetail(series_[*i], byMonth_))
                           : std::nullopt);
}

void AnalyticsPage::showWeekdaySelection() {
  const std::optional<int> i = weekdayIndex(weekday_);
  weekdayChart_->setSelected(i);
  weekdayBlock_->setDetail(i ? std::optional(weekdayDetail(*i, weekdays_)) : std::nullopt);
}

void AnalyticsPage::showKeySelection() {
  keyChart_->setSelected(keyName_);
  keysBlock_->setDetail(keyDetail(keyName_, keyItems_, keyTotal_));
}
