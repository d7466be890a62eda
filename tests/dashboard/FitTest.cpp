// Numbers and labels that fit: the dashboard at the narrowest width it
// allows (and a wider one) with the largest counts a heavy user reaches,
// in locales whose digit grouping is wider than English's. Every count is
// measured against the box the layout gives it.
#include "DashboardFixture.h"
#include "support/ScopedInterfaceFont.h"

#include "dashboard/AnalyticsCharts.h"
#include "dashboard/SpeedChart.h"
#include "dashboard/AnalyticsLists.h"
#include "dashboard/AnalyticsPage.h"
#include "dashboard/Cards.h"
#include "dashboard/ContentView.h"
#include "dashboard/Format.h"
#include "dashboard/Overview.h"
#include "dashboard/Words.h"
#include "dashboard/WordsChart.h"
#include "platform/EqualDigits.h"
#include "platform/Theme.h"

#include <QApplication>
#include <QDateTime>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTimeZone>

namespace {

constexpr int kWidths[] = {900, 1200};  // 900: the window's minimum width
// English; Swiss German (’); French (narrow no-break space); Hindi (groups
// of two: 9,99,99,999).
const char* const kLocales[] = {"en_US", "de_CH", "fr_FR", "hi_IN"};

class FitTest : public DashboardFixture {
 protected:
  // Today holds sums up to 99,999,999 per key group and word counts up to
  // 9,999,999.
  void makeHeavyStore() {
    Day d;
    const std::pair<int, int64_t> keys[] = {
        {0, 99'999'999},   // a: letters
        {49, 88'888'888},  // space
        {43, 77'777'777},  // comma: punctuation
        {18, 66'666'666},  // 1: numbers
        {51, 55'555'555},  // delete
        {36, 44'444'444},  // return: enter
        {56, 33'333'333},  // shift: modifiers
        {123, 22'222'222}, // left arrow: navigation
        {122, 11'111'111}, // F1: function
        {83, 10'000'000},  // keypad 1: numpad
    };
    for (auto [code, n] : keys) {
      d.keys[code] = n;
      d.total += n;
    }
    const std::pair<const char*, int64_t> words[] = {
        {"the", 9'999'999}, {"and", 8'888'888}, {"of", 7'777'777},
        {"to", 1'234'567},  {"in", 999'999},    {"it", 88'888}};
    for (auto [w, n] : words) {
      d.words.add(w, n);
      d.wordCount += n;
    }
    d.chars = d.total;
    d.active = 36000;
    makeStore({{kToday, d}});
  }

  std::unique_ptr<ContentView> shell(int width, Page page) {
    auto v = std::make_unique<ContentView>(*store_, defaults_, live_);
    v->resize(width, 640);
    v->show();
    store_->setPage(page);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return v;
  }
};

TEST_F(FitTest, KeyTypeSumsShowWholeAtEveryWidthAndLocale) {
  makeHeavyStore();
  for (const char* locale : kLocales) {
    ScopedIcuLocale l(locale);
    for (int width : kWidths) {
      auto v = shell(width, Page::analytics);
      auto* page = dynamic_cast<AnalyticsPage*>(v->currentPage());
      ASSERT_NE(page, nullptr);
      KeyTypes* types = page->keyTypes();
      ASSERT_EQ(types->rows().size(), 10u) << locale;
      const QFontMetricsF fm(types->sumFont());
      for (int i = 0; i < int(types->rows().size()); ++i) {
        const QString text = format::grouped(types->rows()[size_t(i)].count);
        const QRectF box = types->sumBox(i);
        EXPECT_LE(fm.horizontalAdvance(text), box.width())
            << locale << " at " << width << ": " << text.toStdString();
        EXPECT_LE(box.right(), types->width()) << locale << " at " << width;
        // The bar ends before the sum's box begins.
        EXPECT_LE(types->barRect(i).right(), box.left()) << locale << " at " << width;
      }
    }
  }
}

TEST_F(FitTest, TopWordCountsShowWholeAtEveryWidth) {
  makeHeavyStore();
  for (const char* locale : kLocales) {
    ScopedIcuLocale l(locale);
    for (int width : kWidths) {
      auto v = shell(width, Page::overview);
      auto* page = dynamic_cast<Overview*>(v->currentPage());
      ASSERT_NE(page, nullptr);
      Words* words = page->words();
      ASSERT_EQ(words->items().size(), 6u);
      const QFontMetricsF fm(words->countFont());
      for (int i = 0; i < int(words->items().size()); ++i) {
        const QString text = QString::number(words->items()[size_t(i)].count);
        const QRectF box = words->countBox(i);
        EXPECT_LE(fm.horizontalAdvance(text), box.width())
            << locale << " at " << width << ": " << text.toStdString();
        EXPECT_LE(box.right(), words->width()) << locale << " at " << width;
        EXPECT_LE(words->barRect(i).right(), box.left()) << locale << " at " << width;
      }
    }
  }
}

// The Overview's tiles shrink a long value (to 0.6 of its size at most)
// rather than cut it.
TEST_F(FitTest, TileValuesShowWholeAtTheNarrowestWidth) {
  makeHeavyStore();
  const QFont valueFont = theme::font(26, QFont::Medium);
  for (const char* locale : kLocales) {
    ScopedIcuLocale l(locale);
    auto v = shell(900, Page::overview);
    auto* page = dynamic_cast<Overview*>(v->currentPage());
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 4; ++i) {
      const Stat* tile = page->tile(i);
      const double drawn = tile->valueScale() * equal_digits::advance(valueFont, tile->value());
      EXPECT_LE(drawn, tile->width() + 0.01) << locale << ": " << tile->value().toStdString();
    }
  }
}

// `n` points ending on 2024-03-07: days, or the starts of months.
std::vector<ChartPoint> series(int n, bool byMonth) {
  std::vector<ChartPoint> out;
  const QDate last(2024, 3, 7);
  for (int i = n - 1; i >= 0; --i) {
    const QDate d = byMonth ? QDate(last.year(), last.month(), 1).addMonths(-i) : last.addDays(-i);
    ChartPoint p;
    p.id = double(QDateTime(d, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
    p.wordCount = 1000 + i * 37 % 500;
    p.chars = 5000;
    p.active = 600;
    p.peak = 90;
    out.push_back(p);
  }
  return out;
}

void expectSpaced(const std::vector<std::pair<QString, QRectF>>& labels, double width,
                  const std::string& where) {
  ASSERT_GE(labels.size(), 2u) << where;
  for (size_t i = 0; i < labels.size(); ++i) {
    const auto& [text, box] = labels[i];
    EXPECT_FALSE(text.contains(QChar(0x2026))) << where << ": " << text.toStdString() << " cut";
    EXPECT_GE(box.left(), -0.5) << where << ": " << text.toStdString();
    EXPECT_LE(box.right(), width + 0.5) << where << ": " << text.toStdString();
    if (i > 0)
      EXPECT_GE(box.left() - labels[i - 1].second.right(), 4.0)
          << where << ": " << labels[i - 1].first.toStdString() << " and " << text.toStdString();
  }
}

TEST_F(FitTest, DateLabelsNeverOverlapAndThinOutWhenNarrow) {
  makeStore({});
  const struct {
    int points;
    bool byMonth;
  } cases[] = {{7, false}, {16, true}, {30, false}, {61, false}, {365, false}, {60, true}};
  for (int width : {900, 1200, 1600}) {
    auto v = shell(width, Page::analytics);
    auto* page = dynamic_cast<AnalyticsPage*>(v->currentPage());
    ASSERT_NE(page, nullptr);
    for (const auto& c : cases) {
      const std::string where = std::to_string(c.points) + (c.byMonth ? " months" : " days") +
                                " at " + std::to_string(width);
      page->wordsChart()->setSeries(series(c.points, c.byMonth), c.byMonth);
      page->speedChart()->setSeries(series(c.points, c.byMonth), c.byMonth);
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      expectSpaced(page->wordsChart()->dateLabels(), page->wordsChart()->width(),
                   "words, " + where);
      expectSpaced(page->speedChart()->dateLabels(), page->speedChart()->width(),
                   "speed, " + where);
    }
  }
}

// The dashboard's light text on black, as in the dark window.
void onBlack(QWidget& w) {
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, Qt::black);
  w.setPalette(pal);
  w.setAutoFillBackground(true);
}

// The first and last columns of `box` in `img` holding text (lighter than the
// dark background).
std::pair<int, int> inkColumns(const QImage& img, const QRectF& box) {
  const QRect r = box.toAlignedRect() & img.rect();
  int first = -1, last = -1;
  for (int x = r.left(); x <= r.right(); ++x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (qGray(img.pixel(x, y)) > 60) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Numbers of the same first and last digit but different digits between
// start and end on the same pixel columns when each digit takes one width:
// right-aligned counts and sums, and left-aligned tile values.
TEST_F(FitTest, CountsLineUpWithAnInterfaceFontOfUnequalDigits) {
  // Cantarell, GNOME's interface font, whose digits differ in width.
  if (!ScopedInterfaceFont::installed("Cantarell")) GTEST_SKIP() << "fonts-cantarell is missing";
  ScopedInterfaceFont cantarell("Cantarell");
  ASSERT_EQ(QFontInfo(theme::font(theme::TextRole::callout)).family(), "Cantarell");

  Words words;
  onBlack(words);
  words.setItems({{"aa", 1888880}, {"bb", 1111110}}, 3000000);
  words.resize(500, words.sizeHint().height());
  const QImage w = words.grab().toImage();
  EXPECT_EQ(inkColumns(w, words.countBox(0)), inkColumns(w, words.countBox(1)));

  KeyTypes types;
  onBlack(types);
  types.resize(500, 100);
  types.setRows({{"Letters", 1888880}, {"Space", 1111110}}, 3000000);
  types.resize(500, types.sizeHint().height());
  const QImage t = types.grab().toImage();
  EXPECT_EQ(inkColumns(t, types.sumBox(0)), inkColumns(t, types.sumBox(1)));

  Stat a("Words"), b("Words");
  a.setValue("1,888,880");
  b.setValue("1,111,110");
  for (Stat* s : {&a, &b}) {
    onBlack(*s);
    s->resize(300, s->sizeHint().height());
  }
  const QImage ia = a.grab().toImage(), ib = b.grab().toImage();
  EXPECT_EQ(inkColumns(ia, ia.rect()).second, inkColumns(ib, ib.rect()).second);
}

}  // namespace
