// The cards and the word list as widgets, under the offscreen platform.
#include "dashboard/Cards.h"
#include "dashboard/Words.h"
#include "platform/Theme.h"

#include "DashboardFixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

using theme::TextRole;

TEST(CardsTest, ContentStartsTwelveBelowTheHeading) {
  auto* content = new QWidget();
  content->setFixedHeight(50);
  Block block("Top words", content);
  block.resize(400, 200);
  block.show();
  QApplication::processEvents();
  QFontMetricsF t(theme::font(TextRole::headline)), d(theme::font(TextRole::callout));
  const int heading = int(std::ceil(std::max(t.ascent(), d.ascent()) +
                                    std::max(t.descent(), d.descent())));
  EXPECT_EQ(content->y(), heading + 12);
  EXPECT_EQ(content->width(), 400);  // stretched to the full width
  EXPECT_FALSE(block.detail());
}

TEST(CardsTest, AHeadingWithoutDetailShowsOnlyTheTitle) {
  QFontMetricsF t(theme::font(TextRole::headline)), d(theme::font(TextRole::callout));
  const HeadingLine line =
      headingLine("By hour", std::nullopt, 400, t, theme::font(TextRole::callout));
  EXPECT_EQ(line.title, "By hour");
  EXPECT_TRUE(line.detail.isEmpty());
}

TEST(CardsTest, ALongDetailIsCutWhileTheTitleKeepsItsPlace) {
  QFontMetricsF t(theme::font(TextRole::headline)), d(theme::font(TextRole::callout));
  const QString detail = QString::fromUtf8("9:00\u201310:00 \u00B7 1,234 keys \u00B7 12.5%");
  const double width = t.horizontalAdvance("By hour") + 8 + d.horizontalAdvance(detail) / 2;
  const HeadingLine line = headingLine("By hour", detail, width, t, theme::font(TextRole::callout));
  EXPECT_EQ(line.title, "By hour");
  EXPECT_TRUE(line.detail.endsWith(QChar(0x2026))) << line.detail.toStdString();
  EXPECT_LT(line.detail.size(), detail.size());
  EXPECT_NEAR(line.detailX + d.horizontalAdvance(line.detail), width, 0.01);
  EXPECT_GE(line.detailX, t.horizontalAdvance("By hour") + 8 - 0.01);

  // With room to spare the detail stands whole at the trailing edge.
  const HeadingLine wide = headingLine("By hour", detail, 1000, t, theme::font(TextRole::callout));
  EXPECT_EQ(wide.detail, detail);
  EXPECT_NEAR(wide.detailX, 1000 - d.horizontalAdvance(detail), 0.01);
}

TEST(CardsTest, ALongValueShrinksToSixTenthsBeforeItIsCut) {
  Stat stat("Keystrokes");
  stat.setValue("1,234,567");
  const double full = QFontMetricsF(theme::font(26, QFont::Medium)).horizontalAdvance("1,234,567");
  struct Case {
    double width;
    double scale;
  } cases[] = {{full + 10, 1.0}, {full * 0.8, 0.8}, {full * 0.6, 0.6}, {full * 0.3, 0.6}};
  stat.show();
  for (const Case& c : cases) {
    stat.resize(int(std::ceil(c.width)), stat.sizeHint().height());
    QApplication::processEvents();
    EXPECT_NEAR(stat.valueScale(), c.scale, 0.01) << c.width;
  }
}

TEST(CardsTest, TilesWithAndWithoutANoteAreEquallyHigh) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  Stat* tiles[4];
  for (int i = 0; i < 4; ++i) layout->addWidget(tiles[i] = new Stat("Words"), 1, Qt::AlignTop);
  for (Stat* s : tiles) s->setValue("12");
  tiles[0]->setNote("+3% vs yesterday");
  row.resize(800, 200);
  row.show();
  QApplication::processEvents();
  for (Stat* s : tiles) EXPECT_EQ(s->height(), tiles[0]->height());
  EXPECT_EQ(tiles[1]->noteText(), " ");
  EXPECT_EQ(tiles[0]->width(), tiles[3]->width());  // the row's width is shared
  tiles[0]->setNote(std::nullopt);
  EXPECT_EQ(tiles[0]->noteText(), " ");
}

namespace {

class WordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bar area of 200: the fixed columns, gaps and padding take 232.
    words.resize(432, 200);
    words.setItems({{"the", 1000}, {"and", 1}, {"you", 500}}, 3000);
    words.show();
    QApplication::processEvents();
  }
  void moveTo(QPointF pos) {
    QMouseEvent move(QEvent::MouseMove, pos, words.mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&words, &move);
  }
  Words words;
};

}  // namespace

TEST_F(WordsTest, BarsAreMeasuredAgainstTheFirstRow) {
  EXPECT_DOUBLE_EQ(words.barArea(), 200);
  EXPECT_DOUBLE_EQ(words.barWidth(0), 200);
  EXPECT_DOUBLE_EQ(words.barWidth(1), 2);
  EXPECT_DOUBLE_EQ(words.barWidth(2), 100);
}

TEST_F(WordsTest, HoverHighlightsOnlyTheRowUnderThePointer) {
  EXPECT_FALSE(words.hovered());
  moveTo(words.rowRect(0).center());
  EXPECT_EQ(words.hovered(), "the");
  // Straight from one row onto the next.
  moveTo(words.rowRect(1).center());
  EXPECT_EQ(words.hovered(), "and");
  // Between two rows no row is under the pointer.
  moveTo(QPointF(10, words.rowRect(1).bottom() + Words::kRowSpacing / 2));
  EXPECT_FALSE(words.hovered());
  moveTo(words.rowRect(2).center());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&words, &leave);
  EXPECT_FALSE(words.hovered());
}

TEST_F(WordsTest, TooltipExplainsTheRow) {
  const QPoint pos = words.rowRect(2).center().toPoint();
  QHelpEvent help(QEvent::ToolTip, pos, words.mapToGlobal(pos));
  QApplication::sendEvent(&words, &help);
  EXPECT_EQ(QToolTip::text(),
            QString::fromUtf8("\u201Cyou\u201D \u2014 500 times, 16.7% of all words"));
  QToolTip::hideText();
}

TEST_F(WordsTest, AnEmptyListIsOneLineHigh) {
  const int full = words.sizeHint().height();
  words.setItems({}, 0);
  EXPECT_LT(words.sizeHint().height(), full);
  EXPECT_EQ(words.sizeHint().height(),
            int(std::ceil(QFontMetricsF(theme::font(TextRole::body)).height())));
  EXPECT_FALSE(words.hovered());
}
