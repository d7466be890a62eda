// The Analytics page as widgets over a store on temporary files.
#include "dashboard/AnalyticsPage.h"

#include "dashboard/AnalyticsCharts.h"
#include "dashboard/AnalyticsLists.h"
#include "dashboard/CalendarView.h"
#include "dashboard/Cards.h"
#include "dashboard/SpeedChart.h"
#include "dashboard/ContentView.h"
#include "dashboard/TextLine.h"
#include "dashboard/WordsChart.h"
#include "platform/Theme.h"
#include "store/DayKey.h"

#include "DashboardFixture.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds pages over the fixture's store_ and records, in chosen_, the scope that a page reports as
// chosen.
class AnalyticsPageTest : public DashboardFixture {
 protected:
  std::unique_ptr<AnalyticsPage> page(const Scope& scope = Scope::of(Scope::Kind::today)) {
    // The callback applies the scope to page_, the page built most recently, so a scope picked
    // inside a page takes effect without a shell around it.
    auto p = std::make_unique<AnalyticsPage>(*store_, scope, [this](const Scope& s) {
      chosen_ = s;
      page_->setScope(s);
    });
    page_ = p.get();
    // A fixed size tall enough for every card, shown and with events processed, so layout and
    // chart contents exist before the test queries them.
    p->resize(924, 1400);
    p->show();
    QApplication::processEvents();
    return p;
  }
  static void hoverChart(PointerChart* chart, int position) {
    QTest::mouseMove(chart->viewport(), QPoint(1, 1));  // a move, not a repeat
    // pointOf gives the viewport point of a position. Processing events afterwards lets the hover
    // reach the block's detail text before the caller reads it.
    QTest::mouseMove(chart->viewport(), chart->pointOf(position));
    QApplication::processEvents();
  }
  // The words and speed charts, painted by hand.
  template <typename Chart>
  static void hoverPainted(Chart* chart, int position) {
    QTest::mouseMove(chart, QPoint(1, 1));
    QTest::mouseMove(chart, chart->slotRect(position).center().toPoint());
    QApplication::processEvents();
  }
  // These overloads send the hand-painted charts to hoverPainted, which aims at slotRect centres
  // on the widget itself instead of at viewport points.
  static void hoverChart(WordsChart* chart, int position) { hoverPainted(chart, position); }
  static void hoverChart(SpeedChart* chart, int position) { hoverPainted(chart, position); }
  std::optional<Scope> chosen_;
  AnalyticsPage* page_ = nullptr;
};

// Every character falls in hour 10 and on key code 0, and total equals chars, so the hour and key
// views agree with the character count.
Day typed(int64_t wordCount, int64_t chars, double active, double peak) {
  Day d;
  d.wordCount = wordCount;
  d.chars = chars;
  d.active = active;
  d.peak = peak;
  d.total = chars;
  d.hours[10] = chars;
  d.keys = {{0, chars}};
  return d;
}

}  // namespace

TEST_F(AnalyticsPageTest, ADayScopeChartsItsThirtyDays) {
  makeStore({{"2024-03-03", typed(980, 2835, 600, 80.9)}});
  for (const Scope& scope : {Scope::of(Scope::Kind::today), Scope::day("2024-03-03")}) {
    auto p = page(scope);
    EXPECT_EQ(p->wordsBlock()->title(), "Words per day");
    EXPECT_EQ(p->wordsChart()->barCount(), 30);
    EXPECT_EQ(p->wordsBlock()->detail(), std::nullopt);
  }
  auto p = page();  // today: 7 Feb … 7 Mar, the 3rd at position 25
  hoverChart(p->wordsChart(), 25);
  // 2835 characters make 567 words over 600 s, which is 10 minutes, so the detail shows 56.7 wpm
  // cut to 56.
  EXPECT_EQ(p->wordsBlock()->detail(),
            QString::fromUtf8("Sun, Mar 3 \u00B7 980 words \u00B7 56 wpm"));
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(p->wordsChart()->barOpacity(i), i == 25 ? 1.0 : 0.35) << i;
  EXPECT_EQ(p->wordsChart()->barValue(25), 980);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(p->wordsChart(), &leave);
  EXPECT_EQ(p->wordsBlock()->detail(), std::nullopt);
  // After the pointer leaves, no bar is dimmed any more.
  EXPECT_EQ(p->wordsChart()->barOpacity(3), 1.0);
  EXPECT_EQ(p->legend()->text(), QString::fromUtf8("Solid: daily average \u00B7 Dashed: peak"));
}

TEST_F(AnalyticsPageTest, YearAndAllTimeChartMonths) {
  makeStore({{"2024-01-31", typed(10, 600, 120, 70)},
             {"2024-01-02", typed(5, 0, 0, 0)},
             {"2023-11-15", typed(7, 0, 0, 0)}});
  for (Scope::Kind kind : {Scope::Kind::year, Scope::Kind::all}) {
    auto p = page(Scope::of(kind));
    EXPECT_EQ(p->wordsBlock()->title(), "Words per month");
    EXPECT_EQ(p->wordsChart()->barCount(), 2);
    // January adds 10 and 5 words to give 15. Its speed comes only from the 31st: 600 characters
    // make 120 words over 2 minutes, which is 60 wpm. The 2nd has words but no active time.
    EXPECT_EQ(p->wordsChart()->barValue(1), 15);
    hoverChart(p->wordsChart(), 1);
    EXPECT_EQ(p->wordsBlock()->detail(),
              QString::fromUtf8("January 2024 \u00B7 15 words \u00B7 60 wpm"));
  }
  // A selected date keeps selecting its day's month when the scope changes.
  auto p = page(Scope::of(Scope::Kind::all));
  // One hour after the start of 31 January is a time inside that day.
  p->setWordsDate(*daykey::startOf(QString("2024-01-31")) + 3600);
  EXPECT_EQ(p->wordsBlock()->detail(),
            QString::fromUtf8("January 2024 \u00B7 15 words \u00B7 60 wpm"));
  p->setScope(Scope::of(Scope::Kind::week));
  // The selection survives a scope that cannot show it: the detail only clears, and it comes back
  // for the year scope.
  EXPECT_EQ(p->wordsBlock()->detail(), std::nullopt);  // outside the week
  p->setScope(Scope::of(Scope::Kind::year));
  EXPECT_EQ(p->wordsBlock()->detail(),
            QString::fromUtf8("January 2024 \u00B7 15 words \u00B7 60 wpm"));
  p->setScope(Scope::day("2024-02-15"));  // 17 Jan … 15 Feb
  // In a day scope the chart shows days, so the same date now selects the bar of the 31st itself.
  EXPECT_EQ(p->wordsBlock()->detail(),
            QString::fromUtf8("Wed, Jan 31 \u00B7 10 words \u00B7 60 wpm"));
}

TEST_F(AnalyticsPageTest, TheSpeedChartPlotsOnlyTypedPoints) {
  makeStore({{"2024-03-05", typed(100, 600, 120, 75)},    // 60 wpm
             {"2024-03-06", typed(40, 900, 3, 88)},       // 3 s: not plotted
             {"2024-03-07", typed(100, 1200, 240, 90)}});  // 60 wpm
  auto p = page(Scope::of(Scope::Kind::week));
  SpeedChart* chart = p->speedChart();
  // 600 characters over 120 s and 1200 over 240 s both give 60 wpm. The 3-second day at position 5
  // appears in neither the averages nor the peaks.
  EXPECT_EQ(chart->averages(), (std::vector<QPointF>{{4, 60}, {6, 60}}));
  EXPECT_EQ(chart->peaks(), (std::vector<QPointF>{{4, 75}, {6, 90}}));
  const QPen dashed = SpeedChart::peakPen();
  EXPECT_EQ(dashed.dashPattern(), (QList<qreal>{3, 3}));
  EXPECT_EQ(dashed.capStyle(), Qt::FlatCap);
  EXPECT_EQ(dashed.widthF(), 1);
  // The rule is the secondary colour at 0.4 of its opacity.
  EXPECT_NEAR(SpeedChart::rulePen().color().alphaF(), theme::kSecondaryOpacity * 0.4, 0.01);

  hoverChart(chart, 4);
  EXPECT_TRUE(chart->ruleShown());
  EXPECT_EQ(chart->ruleX(), 4);
  EXPECT_EQ(p->speedBlock()->detail(),
            QString::fromUtf8("Tue, Mar 5 \u00B7 60 avg \u00B7 75 peak wpm"));
  // A selected point with no average: its detail, without a rule.
  hoverChart(chart, 5);
  // Position 5 has no plotted point, yet hovering it still fills the detail with a 0 average and
  // its 88 peak.
  EXPECT_FALSE(chart->ruleShown());
  EXPECT_EQ(p->speedBlock()->detail(),
            QString::fromUtf8("Wed, Mar 6 \u00B7 0 avg \u00B7 88 peak wpm"));
}

TEST_F(AnalyticsPageTest, AnEmptyStore) {
  makeStore();
  auto p = page(Scope::of(Scope::Kind::week));
  // A week scope keeps its 7 bars even with no data, while the all-time scope below has no months
  // to show and so has no bars.
  EXPECT_EQ(p->wordsChart()->barCount(), 7);
  EXPECT_TRUE(p->speedChart()->averages().empty());
  hoverChart(p->wordsChart(), 2);
  EXPECT_EQ(p->wordsBlock()->detail(),
            QString::fromUtf8("Sun, Mar 3 \u00B7 0 words \u00B7 0 wpm"));
  p->setWeekday(QString("Wed"));
  // With no words at all the weekday share shows a dash instead of a percentage.
  EXPECT_EQ(p->weekdayBlock()->detail(),
            QString::fromUtf8("Wednesday \u00B7 0 words \u00B7 \u2013"));
  EXPECT_TRUE(p->keyChart()->items().empty());
  EXPECT_TRUE(p->keyTypes()->rows().empty());
  EXPECT_EQ(p->averageList()->rows()[7].value, "0");
  p->setScope(Scope::of(Scope::Kind::all));
  EXPECT_EQ(p->wordsChart()->barCount(), 0);
  EXPECT_EQ(p->wordsBlock()->title(), "Words per month");
}

TEST_F(AnalyticsPageTest, WeekdayChartFollowsThePointer) {
  makeStore({{"2024-03-06", words(1204)}, {"2024-03-04", words(5296)}});
  auto p = page(Scope::of(Scope::Kind::week));
  // Bar 0 is Monday, which the test's week holds as 4 March.
  EXPECT_EQ(p->weekdayChart()->barValue(0), 5296);
  hoverChart(p->weekdayChart(), 2);
  EXPECT_EQ(p->weekdayBlock()->detail(),
            QString::fromUtf8("Wednesday \u00B7 1,204 words \u00B7 18.5%"));
  EXPECT_EQ(p->weekdayChart()->barOpacity(2), 1.0);
  EXPECT_EQ(p->weekdayChart()->barOpacity(0), 0.35);
}

// The texts a Qt chart shows, each checked to stand whole inside the view.
static QStringList shownTexts(QChartView* chart) {
  QStringList shown;
  // The viewport rectangle mapped into scene coordinates, which is the area a label must lie in.
  const QRectF view = chart->mapToScene(chart->viewport()->rect()).boundingRect();
  for (QGraphicsItem* item : chart->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    shown << text->toPlainText();
    // Qt rounds a label's place to whole pixels.
    const double m = text->document()->documentMargin();
    // The document margin is trimmed from each side so that only the text's own box is tested. One
    // pixel of slack is allowed for the rounding noted above.
    const QRectF box = text->sceneBoundingRect().adjusted(m, m, -m, -m);
    EXPECT_TRUE(view.adjusted(-1, -1, 1, 1).contains(box))
        << text->toPlainText().toStdString() << " at y " << box.top();
  }
  return shown;
}

TEST_F(AnalyticsPageTest, WordCountsOnTheValueAxesCarryTheLocalesGrouping) {
  makeStore({{"2024-03-04", words(5296)}, {"2024-03-06", words(1204)}});
  auto p = page(Scope::of(Scope::Kind::week));
  // 5,296 words: an axis 0 … 6,000 in steps of 2,000 on both charts.
  const QStringList weekday = shownTexts(p->weekdayChart());
  const QStringList words = p->wordsChart()->valueLabels();
  for (const QStringList& labels : {weekday, words}) {
    // Every label must carry the grouping separator, and an ungrouped "6000" must appear on
    // neither chart.
    for (const char* label : {"0", "2,000", "4,000", "6,000"})
      EXPECT_TRUE(labels.contains(label)) << label << " in " << labels.join(' ').toStdString();
    EXPECT_FALSE(labels.contains("6000")) << labels.join(' ').toStdString();
  }
  EXPECT_TRUE(weekday.contains("Mon"));
  // The words chart leaves room on its right for the widest label.
  const QFontMetricsF fm(theme::font(theme::TextRole::caption));
  // The plot's right edge plus the width of "6,000" must still fit inside the chart widget.
  EXPECT_LE(p->wordsChart()->plotRect().right() + fm.horizontalAdvance("6,000"),
            p->wordsChart()->width());
}

TEST_F(AnalyticsPageTest, MostUsedKeysChartIsFifteenRowsHigh) {
  Day d;
  for (KeyCode c = 0; c < 40; ++c) d.keys[c] = 100 + c;
  d.keys[200] = 1000;
  for (const auto& [c, n] : d.keys) d.total += n;
  d.hours[9] = d.total;
  makeStore({{"2024-03-07", d}});
  auto p = page();
  KeyChart* chart = p->keyChart();
  ASSERT_EQ(chart->items().size(), 15u);
  // One row gives a height of 30 and fifteen give 338, so each further row adds 22 pixels.
  EXPECT_EQ(chart->height(), 338);
  EXPECT_EQ(chart->items()[0].name, "Key 200");

  QTest::mouseMove(chart, chart->rowRect(0).center().toPoint());
  // The 40 keys hold 4,780 presses and key 200 holds 1,000, a total of 5,780; 1,000 of that is
  // 17.3%.
  EXPECT_EQ(p->keysBlock()->detail(),
            QString::fromUtf8("Key 200 \u00B7 1,000 presses \u00B7 17.3%"));
  EXPECT_EQ(chart->barOpacity(0), 1.0);
  EXPECT_EQ(chart->barOpacity(1), 0.35);
  // A name outside the fifteen: no detail, every bar dimmed.
  p->setKeyName(Keys::name(0));
  EXPECT_EQ(p->keysBlock()->detail(), std::nullopt);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(chart->barOpacity(i), 0.35);

  makeStore({{"2024-03-07", typed(1, 5, 1, 0)}});
  auto one = page();
  EXPECT_EQ(one->keyChart()->height(), 30);
  ASSERT_EQ(one->keyTypes()->rows().size(), 1u);
  // With a single key type, its bar takes the whole bar area.
  EXPECT_DOUBLE_EQ(one->keyTypes()->barWidth(0), one->keyTypes()->barArea());
}

TEST_F(AnalyticsPageTest, KeyPressesRefreshOnceAFrameWithoutRebuildingCharts) {
  Store& s = makeStore({{"2024-03-05", words(4)}});
  auto p = page(Scope::of(Scope::Kind::all));
  const int rebuilds = p->wordsChart()->rebuilds();
  for (int i = 0; i < 6; ++i) {
    s.keyDown(0, "a", 0);
    s.keyDown(49, " ", 0);
  }
  // The twelve key presses leave one refresh pending rather than updating at once. Within three
  // frames it has run, and it changed values without rebuilding the chart.
  EXPECT_TRUE(p->refreshPending());
  QTest::qWait(AnalyticsPage::kFrameMs * 3);
  EXPECT_FALSE(p->refreshPending());
  EXPECT_EQ(p->wordsChart()->barValue(0), 10);  // March: 4 + 6 words
  EXPECT_EQ(p->wordsChart()->rebuilds(), rebuilds);
  EXPECT_EQ(p->averageList()->rows()[7].value, "2");
}

TEST_F(AnalyticsPageTest, TheShellShowsThePageAndACalendarDayBecomesItsScope) {
  makeStore({{"2024-03-05", words(12, 40)}});
  ContentView shell(*store_, defaults_, live_);
  shell.resize(1200, 900);
  shell.show();
  store_->setPage(Page::analytics);
  QApplication::processEvents();
  auto* analytics = dynamic_cast<AnalyticsPage*>(shell.currentPage());
  ASSERT_NE(analytics, nullptr);
  CalendarView* calendar = analytics->calendar();
  // The click has to go to the child widget under the cell's centre, with the point mapped into
  // that child's coordinates.
  QWidget* grid = calendar->childAt(calendar->cellRect(5).center());
  QTest::mouseClick(grid, Qt::LeftButton, {},
                    grid->mapFrom(calendar, calendar->cellRect(5).center()));
  EXPECT_EQ(shell.scope(), Scope::day("2024-03-05"));
  EXPECT_EQ(analytics->scope(), Scope::day("2024-03-05"));
  // The clicked day stays outlined as long as it is the scope, and loses the outline when the
  // shell moves to the week.
  EXPECT_TRUE(calendar->outlined(5));
  EXPECT_EQ(analytics->calendarBlock()->width(), AnalyticsPage::kCalendarWidth);
  shell.setScope(Scope::of(Scope::Kind::week));
  EXPECT_FALSE(calendar->outlined(5));
}

// Off screen (hidden, or its window minimised) the page does no work per key
// and, shown again, draws exactly what a page opened now draws.
TEST_F(AnalyticsPageTest, AnOffScreenPageCatchesUpToWhatAFreshPageShows) {
  makeStore({{"2024-03-05", words(4)}, {"2023-11-02", words(9)}});
  for (bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "hidden");
    auto p = page(Scope::of(Scope::Kind::all));
    const std::vector<Average> averages = p->averageList()->rows();
    if (minimise)
      p->showMinimized();
    else
      p->hide();
    QApplication::processEvents();
    for (int i = 0; i < 6; ++i) {
      store_->keyDown(0, "a", 0);
      store_->keyDown(49, " ", 0);
    }
    // While the page is off screen, key presses schedule no refresh and leave the averages exactly
    // as they were.
    EXPECT_FALSE(p->refreshPending());
    QTest::qWait(AnalyticsPage::kFrameMs * 3);
    EXPECT_EQ(p->averageList()->rows(), averages);

    if (minimise)
      p->showNormal();
    else
      p->show();
    QApplication::processEvents();
    // Being shown again brings the averages up to date without waiting for a frame.
    EXPECT_NE(p->averageList()->rows(), averages);
    auto fresh = page(Scope::of(Scope::Kind::all));
    QTest::qWait(800);  // the charts animate their changes
    // A page built now and this one must give identical images once their animations have settled.
    EXPECT_EQ(p->grab().toImage(), fresh->grab().toImage());
  }
}

// The calendar shows words per day: a key that ends a word reaches it at the
// next frame; with the pointer on today, its footer follows every key.
TEST_F(AnalyticsPageTest, TheCalendarFollowsTheWordsAndTheHoveredDaysFigures) {
  makeStore({{kToday, typed(3, 100, 6, 0)}});  // 200 wpm
  auto p = page(Scope::of(Scope::Kind::month));
  CalendarView* calendar = p->calendar();
  // The kToday entry has 100 characters over 6 active seconds, which is 200 wpm.
  EXPECT_EQ(calendar->shown().counts[6], 3);
  store_->keyDown(0, "a", 0);
  store_->keyDown(49, " ", 0);
  QTest::qWait(AnalyticsPage::kFrameMs * 3);
  EXPECT_EQ(calendar->shown().counts[6], 4);

  QWidget* grid = calendar->childAt(calendar->cellRect(7).center());
  QTest::mouseMove(grid, grid->mapFrom(calendar, calendar->cellRect(7).center()));
  // Hovering today's cell makes the calendar footer show today's figures.
  ASSERT_EQ(calendar->hoverKey(), QString(kToday));
  const QString before = calendar->footerText();
  store_->keyDown(0, "a", 0);  // no word ends: more characters, a higher speed
  QTest::qWait(AnalyticsPage::kFrameMs * 3);
  EXPECT_NE(calendar->footerText(), before);
  EXPECT_TRUE(calendar->footerText().contains("206 wpm")) << calendar->footerText().toStdString();
}

// In a scroll area, cards scrolled out of view are left behind by the refresh
// after a key press; scrolled into view they catch up before they are painted
// and draw what a page built now draws.
TEST_F(AnalyticsPageTest, CardsOutOfViewCatchUpWhenScrolledIntoView) {
  makeStore({{"2024-03-05", words(4)}, {"2023-11-02", words(9)}});
  auto scrolled = [this](QScrollArea& area) {
    // The page is owned by the scroll area, and with the resizable widget it spans the area's
    // width. Only 400 pixels of its height are in view.
    auto* p = new AnalyticsPage(*store_, Scope::of(Scope::Kind::all), {});
    area.setWidgetResizable(true);
    area.setWidget(p);
    area.resize(924, 400);
    area.show();
    QApplication::processEvents();
    return p;
  };
  QScrollArea area;
  AnalyticsPage* p = scrolled(area);
  const std::vector<KeyItem> items = p->keyChart()->items();
  const std::vector<Average> averages = p->averageList()->rows();
  for (int i = 0; i < 6; ++i) {
    store_->keyDown(0, "a", 0);
    store_->keyDown(49, " ", 0);
  }
  QTest::qWait(AnalyticsPage::kFrameMs * 3);
  // The words card is in view, so the refresh brings it up to date. The cards below the view stay
  // behind, with their old rows.
  EXPECT_FALSE(p->behind(p->wordsBlock()));
  EXPECT_EQ(p->wordsChart()->barValue(1), 10);  // March: 4 + 6 words
  for (Block* card : {p->averagesBlock(), p->keysBlock(), p->keyTypesBlock()})
    EXPECT_TRUE(p->behind(card)) << card->title().toStdString();
  EXPECT_EQ(p->keyChart()->items(), items);
  EXPECT_EQ(p->averageList()->rows(), averages);

  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
  QApplication::processEvents();
  for (Block* card : {p->averagesBlock(), p->keysBlock(), p->keyTypesBlock()})
    EXPECT_FALSE(p->behind(card)) << card->title().toStdString();
  QScrollArea freshArea;
  AnalyticsPage* fresh = scrolled(freshArea);
  freshArea.verticalScrollBar()->setValue(freshArea.verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_EQ(p->keyChart()->items(), fresh->keyChart()->items());
  EXPECT_EQ(p->averageList()->rows(), fresh->averageList()->rows());
  EXPECT_EQ(p->keyTypes()->rows(), fresh->keyTypes()->rows());
  // Space is a new row of the key chart: the page grew by it.
  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_EQ(area.viewport()->grab().toImage(), freshArea.viewport()->grab().toImage());
}
