// The month calendar: its numbers as plain functions, and the widget's
// hovering, clicking and month stepping under the offscreen platform.
#include "dashboard/CalendarModel.h"
#include "dashboard/CalendarView.h"

#include "DashboardFixture.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CalendarTest : public DashboardFixture {
 protected:
  std::unique_ptr<CalendarView> view() {
    auto v = std::make_unique<CalendarView>(*store_);
    v->setChooseHandler([this](const QString& key) { chosen_ = key; });
    v->resize(300, 320);
    v->show();
    QApplication::processEvents();
    return v;
  }
  static void hover(CalendarView& v, QPoint pos) {
    QWidget* grid = v.childAt(pos);
    ASSERT_NE(grid, nullptr);
    QTest::mouseMove(grid, grid->mapFrom(&v, pos));
    QApplication::processEvents();
  }
  std::optional<QString> chosen_;
};

const QString kHint = "Hover over a day for details, click to open it.";

}  // namespace

TEST_F(CalendarTest, MonthCellsAndLeadingEmptyCells) {
  struct Case {
    QDate month;
    int first;
    int days, lead;
  } cases[] = {
      {QDate(2024, 2, 1), 1, 29, 4},  // leap February, starts on a Thursday
      {QDate(2023, 2, 1), 1, 28, 3},
      {QDate(2024, 9, 1), 2, 30, 6},  // starts on a Sunday, Monday first
      {QDate(2024, 9, 1), 1, 30, 0},  // starts on the first weekday
      {QDate(2024, 7, 1), 2, 31, 0},  // a Monday, Monday first
  };
  for (const Case& c : cases) {
    const CalendarMonth m = calendarMonth(c.month, {}, c.first);
    EXPECT_EQ(m.days, c.days) << c.month.toString().toStdString();
    EXPECT_EQ(m.lead, c.lead) << c.month.toString().toStdString();
    EXPECT_EQ(m.max, 1);  // a month without words
  }
}

TEST_F(CalendarTest, TheLocaleDecidesTheFirstWeekdayAndHeaders) {
  EXPECT_EQ(firstWeekday(), 1);  // en_US: Sunday
  EXPECT_EQ(weekdayHeaders(1, veryShortWeekdaySymbols()),
            (std::array<QString, 7>{"S", "M", "T", "W", "T", "F", "S"}));
  ScopedIcuLocale german("de_DE");
  EXPECT_EQ(firstWeekday(), 2);
  EXPECT_EQ(weekdayHeaders(2, veryShortWeekdaySymbols()),
            (std::array<QString, 7>{"M", "D", "M", "D", "F", "S", "S"}));
  EXPECT_EQ(monthTitle(QDate(2025, 1, 1)), "Januar 2025");
  // The very short symbols in their formatting form, which Croatian writes in
  // capitals (its standalone form is lower case).
  ScopedIcuLocale croatian("hr_HR");
  EXPECT_EQ(weekdayHeaders(firstWeekday(), veryShortWeekdaySymbols()),
            (std::array<QString, 7>{"P", "U", "S", QString::fromUtf8("\u010C"), "P", "S", "N"}));
}

TEST_F(CalendarTest, ShadingFollowsTheSquareRootOfTheShareOfTheBusiestDay) {
  EXPECT_EQ(cellIntensity(0, 100), 0);
  EXPECT_DOUBLE_EQ(cellIntensity(100, 100), 1.0);
  EXPECT_NEAR(cellIntensity(1, 100), 0.235, 1e-12);
  EXPECT_FALSE(whiteNumber(cellIntensity(1, 100)));
  EXPECT_TRUE(whiteNumber(1.0));
  // White from w / max just above ((0.55 − 0.15) / 0.85)² ≈ 0.2215.
  EXPECT_FALSE(whiteNumber(cellIntensity(2214, 10000)));
  EXPECT_TRUE(whiteNumber(cellIntensity(2216, 10000)));

  const CalendarMonth m = calendarMonth(
      QDate(2024, 3, 1), {{"2024-03-05", words(100)}, {"2024-03-06", words(1)},
                          {"2024-04-01", words(5000)}},
      1);
  EXPECT_EQ(m.max, 100);
  EXPECT_EQ(m.counts[4], 100);
  EXPECT_EQ(m.counts[5], 1);
}

TEST_F(CalendarTest, FooterTexts) {
  Day typed = words(1204, 900);
  typed.chars = 2835;
  typed.active = 3900;  // 65 minutes: 8 wpm
  Day keysOnly = words(0, 12);
  Day brief = words(3, 40);
  brief.chars = 300;
  brief.active = 5;
  const std::map<QString, Day> days = {{"2025-01-31", typed}, {"2025-01-30", keysOnly},
                                       {"2025-01-29", brief}, {"2025-01-28", words(0, 0)}};
  struct Case {
    std::optional<QString> key;
    CalendarFooter want;
  } cases[] = {
      {std::nullopt, {kHint, true}},
      {QString("2025-1-31"), {kHint, true}},
      {QString("2025-01-31"),
       {QString::fromUtf8("Fri, Jan 31 \u00B7 1,204 words \u00B7 8 wpm \u00B7 1h 5m"), false}},
      {QString("2025-01-30"),
       {QString::fromUtf8("Thu, Jan 30 \u00B7 0 words \u00B7 0 wpm \u00B7 0m"), false}},
      {QString("2025-01-29"),
       {QString::fromUtf8("Wed, Jan 29 \u00B7 3 words \u00B7 0 wpm \u00B7 0m"), false}},
      {QString("2025-01-28"), {QString::fromUtf8("Tue, Jan 28 \u00B7 no typing"), false}},
      {QString("2025-01-27"), {QString::fromUtf8("Mon, Jan 27 \u00B7 no typing"), false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(calendarFooter(c.key, days), c.want) << (c.key ? c.key->toStdString() : "-");
}

TEST_F(CalendarTest, HoverClickAndMonthSteps) {
  makeStore({{"2024-03-05", words(100)}, {"2024-03-06", words(1)}});
  auto v = view();
  EXPECT_EQ(v->title(), "March 2024");
  EXPECT_EQ(v->month(), QDate(2024, 3, 1));
  EXPECT_EQ(v->shown().lead, 5);  // 1 March 2024 is a Friday
  EXPECT_EQ(v->weekdayHeader(0), "S");
  EXPECT_TRUE(v->bold(7));
  EXPECT_FALSE(v->bold(6));
  EXPECT_EQ(v->footerText(), kHint);

  hover(*v, v->cellRect(5).center());
  EXPECT_EQ(v->hoverKey(), QString("2024-03-05"));
  EXPECT_EQ(v->footerText(), QString::fromUtf8("Tue, Mar 5 \u00B7 no typing"));
  hover(*v, v->cellRect(6).center());  // straight onto the next cell
  EXPECT_EQ(v->hoverKey(), QString("2024-03-06"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(v->childAt(v->cellRect(6).center()), &leave);
  EXPECT_EQ(v->hoverKey(), std::nullopt);
  EXPECT_EQ(v->footerText(), kHint);

  QWidget* grid = v->childAt(v->cellRect(6).center());
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->mapFrom(v.get(), v->cellRect(6).center()));
  EXPECT_EQ(chosen_, QString("2024-03-06"));
  v->setScope(Scope::day("2024-03-06"));
  EXPECT_TRUE(v->outlined(6));
  EXPECT_FALSE(v->outlined(5));

  // Stepping is unbounded; the outline follows the scope, not the month.
  QTest::mouseClick(v->backButton(), Qt::LeftButton);
  EXPECT_EQ(v->title(), "February 2024");
  EXPECT_EQ(v->shown().days, 29);
  EXPECT_FALSE(v->bold(7));
  for (int i = 0; i < 30; ++i) v->shiftMonth(-1);
  EXPECT_EQ(v->month(), QDate(2021, 8, 1));
  v->shiftMonth(31);
  QTest::mouseClick(v->forwardButton(), Qt::LeftButton);
  EXPECT_EQ(v->month(), QDate(2024, 4, 1));
  v->shiftMonth(-1);
  EXPECT_TRUE(v->outlined(6));
  EXPECT_TRUE(v->bold(7));
  v->setScope(Scope::of(Scope::Kind::week));
  EXPECT_FALSE(v->outlined(6));
}

TEST_F(CalendarTest, NewWordsShadeTodaysCellAfterARefresh) {
  Store& s = makeStore({{"2024-03-05", words(4)}});
  auto v = view();
  EXPECT_EQ(v->shown().counts[6], 0);
  for (int i = 0; i < 3; ++i) {
    s.keyDown(0, "a", 0);
    s.keyDown(49, " ", 0);
  }
  v->refresh();
  EXPECT_EQ(v->shown().counts[6], 3);
  EXPECT_EQ(v->shown().max, 4);
}

namespace {

// The columns of a button's image that differ from its background, per row.
std::vector<std::vector<int>> ink(QWidget* button) {
  const QImage img = button->grab().toImage();
  const QColor bg = img.pixelColor(0, 0);
  std::vector<std::vector<int>> rows(size_t(img.height()));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) +
              std::abs(c.blue() - bg.blue()) > 90)
        rows[size_t(y)].push_back(x);
    }
  return rows;
}

// The month arrows are chevrons: two strokes meeting at a point, open on the
// other side (a triangle is filled across the row of its point).
TEST_F(CalendarTest, MonthArrowsAreChevronsPointingTheirWay) {
  makeStore({});
  auto v = view();
  const struct {
    const char* name;
    QWidget* button;
    bool left;
  } cases[] = {{"back", v->backButton(), true}, {"forward", v->forwardButton(), false}};
  for (const auto& c : cases) {
    const auto rows = ink(c.button);
    int top = -1, bottom = -1, minX = 1 << 20, maxX = -1;
    for (size_t y = 0; y < rows.size(); ++y) {
      if (rows[y].empty()) continue;
      if (top < 0) top = int(y);
      bottom = int(y);
      minX = std::min(minX, rows[y].front());
      maxX = std::max(maxX, rows[y].back());
    }
    ASSERT_GE(top, 0) << c.name;
    EXPECT_GE(bottom - top + 1, 8) << c.name << ": too small to read";
    const int width = maxX - minX + 1;
    ASSERT_GE(width, 5) << c.name;
    // The point: the row whose ink reaches furthest toward the arrow's side,
    // in the middle of the symbol.
    int apexRow = top;
    for (int y = top; y <= bottom; ++y) {
      if (rows[size_t(y)].empty()) continue;
      const int x = c.left ? rows[size_t(y)].front() : rows[size_t(y)].back();
      const int best = c.left ? rows[size_t(apexRow)].front() : rows[size_t(apexRow)].back();
      if (c.left ? x < best : x > best) apexRow = y;
    }
    EXPECT_GT(apexRow, top + 2) << c.name;
    EXPECT_LT(apexRow, bottom - 2) << c.name;
    // Open behind the point: the far half of the point's row is empty.
    for (int x : rows[size_t(apexRow)])
      EXPECT_TRUE(c.left ? x < minX + width / 2 : x > maxX - width / 2)
          << c.name << ": ink at " << x << " behind the point";
  }
}

}  // namespace

// Typing repaints only the cells whose look changes, also when today is the
// month's busiest day (every word moves the largest count); what is shown
// then equals a calendar made afresh.
TEST_F(CalendarTest, TypingRepaintsOnlyCellsThatLookDifferent) {
  struct PaintRegions : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  };
  const struct {
    const char* name;
    std::map<QString, Day> history;
  } cases[] = {
      {"today below the busiest day", {{"2024-03-05", words(40)}}},
      {"today the busiest day", {{"2024-02-05", words(1)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store& s = makeStore(c.history);
    auto v = view();
    s.keyDown(0, "a", 0);
    s.keyDown(49, " ", 0);
    v->refresh();
    QApplication::processEvents();
    PaintRegions regions;
    QWidget* grid = v->childAt(v->cellRect(7).center());
    ASSERT_NE(grid, nullptr);
    grid->installEventFilter(&regions);
    for (int i = 0; i < 3; ++i) {
      s.keyDown(0, "a", 0);
      s.keyDown(49, " ", 0);
    }
    v->refresh();
    QApplication::processEvents();
    // Nothing outside today's cell (the 7th) was painted again.
    const QRect today = v->cellRect(7).translated(-grid->pos()).adjusted(-1, -1, 1, 1);
    EXPECT_TRUE(regions.painted.isEmpty() || today.contains(regions.painted.boundingRect()));
    grid->removeEventFilter(&regions);
    EXPECT_EQ(v->grab().toImage(), view()->grab().toImage());
  }
}
