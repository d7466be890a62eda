#include "app/TrayItem.h"

#include "StoreFixture.h"

#include <QImage>
#include <QMenu>
#include <QPainter>

#include <cmath>

#include <unicode/locid.h>

namespace {

class TrayItemTest : public StoreFixture {
 protected:
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
  }
  QMenu menu;
};

TEST_F(TrayItemTest, LabelFollowsTheSettingAndTheValues) {
  TrayItem tray(store(), &menu);
  EXPECT_EQ(tray.label(), "0");
  EXPECT_EQ(tray.icon().toolTip(), "0");
  EXPECT_EQ(tray.icon().contextMenu(), &menu);

  store().setMenuShowsWPM(true);
  EXPECT_EQ(tray.label(), "0 wpm");  // no typing yet
  EXPECT_EQ(tray.icon().toolTip(), "0 wpm");

  for (int i = 0; i < 40; ++i) {  // steady typing: a live speed appears
    clock.advance(0.1);
    store().keyDown(0, "a", 0);
  }
  ASSERT_GT(store().liveWPM(), 0);
  EXPECT_EQ(tray.label(), QString("%1 wpm").arg(static_cast<int64_t>(store().liveWPM())));

  store().setMenuShowsWPM(false);
  EXPECT_EQ(tray.label(), "0");  // today's words as last refreshed
}

TEST_F(TrayItemTest, IconIsRedrawnOnlyWhenTheTextChanges) {
  TrayItem tray(store(), &menu);
  const qint64 first = tray.icon().icon().cacheKey();
  store().setMenuShowsWPM(false);  // published, same text
  type("ab");                      // the count is not refreshed yet
  EXPECT_EQ(tray.icon().icon().cacheKey(), first);

  type(" ");
  store().updateMenu();  // 1 word now
  EXPECT_EQ(tray.label(), "1");
  EXPECT_NE(tray.icon().icon().cacheKey(), first);
}

TEST_F(TrayItemTest, ToolTipCarriesTheSaveProblemWhileItLasts) {
  TrayItem tray(store(), &menu);
  const QString problem = "Velquist could not save your statistics: the disk is full.";
  tray.setProblem(problem);
  EXPECT_EQ(tray.icon().toolTip(), "0\n" + problem);
  type("ab ");
  store().updateMenu();  // the label changes under the problem
  EXPECT_EQ(tray.icon().toolTip(), "1\n" + problem);
  tray.setProblem({});
  EXPECT_EQ(tray.icon().toolTip(), "1");
}

TEST_F(TrayItemTest, IconIsPaintedAtTheRequestedSize) {
  TrayItem tray(store(), &menu);
  for (const QSize size : {QSize(16, 16), QSize(22, 22), QSize(48, 48), QSize(30, 24)}) {
    const QPixmap pm = tray.icon().icon().pixmap(size);
    EXPECT_EQ(pm.size(), size);
    // Drawn over the middle, the rounded corners left to the panel.
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(img.pixel(size.width() / 2, size.height() / 2)), 255) << size.width();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << size.width();
    EXPECT_EQ(qAlpha(img.pixel(size.width() - 1, size.height() - 1)), 0) << size.width();
  }
}

// WCAG relative luminance of an opaque colour.
double luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `c` (not premultiplied) laid over an opaque `panel`.
QRgb over(QRgb c, QColor panel) {
  const double a = qAlpha(c) / 255.0;
  auto mix = [a](int top, int below) { return int(std::lround(top * a + below * (1 - a))); };
  return qRgb(mix(qRed(c), panel.red()), mix(qGreen(c), panel.green()), mix(qBlue(c), panel.blue()));
}

// At the sizes trays give an icon, on light and dark panels: the glyphs are
// as tall as the slot's width lets the longest labels be, stay inside the
// slot, and stand out from what lies right around them.
TEST(TrayLabelPainting, LabelsFillTheSlotAndReadOnLightAndDarkPanels) {
  const QColor panels[] = {Qt::white, QColor(0xF6, 0xF5, 0xF4), QColor(0x30, 0x30, 0x30), Qt::black};
  const struct {
    const char* text;
    double height;  // the glyphs' least height, a share of the slot
  } labels[] = {{"0", 0.55}, {"87", 0.55}, {"1.2K", 0.36}, {"123K", 0.34}, {"120 wpm", 0.5}};
  for (int size : {16, 22, 24, 32}) {
    for (const auto& label : labels) {
      SCOPED_TRACE(QString("%1 at %2 px").arg(label.text).arg(size).toStdString());
      // As the tray gets it: drawn on a transparent pixmap.
      QImage img(size, size, QImage::Format_ARGB32);
      img.fill(Qt::transparent);
      {
        QPainter p(&img);
        paintTrayLabel(p, QRectF(0, 0, size, size), label.text);
      }
      // The glyphs: light, opaque pixels.
      QRect glyphs;
      QRgb text = qRgba(0, 0, 0, 0);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const QRgb c = img.pixel(x, y);
          if (qAlpha(c) < 200 || luminance(c | 0xff000000) < 0.5) continue;
          glyphs |= QRect(x, y, 1, 1);
          if (luminance(c | 0xff000000) > luminance(text | 0xff000000)) text = c;
        }
      }
      ASSERT_FALSE(glyphs.isEmpty());
      EXPECT_GE(glyphs.height(), label.height * size);
      EXPECT_TRUE(QRect(1, 1, size - 2, size - 2).contains(glyphs)) << "the text was not fitted";
      // Around the glyphs: halfway between their top and the slot's top.
      const QRgb around = img.pixel(size / 2, glyphs.top() / 2);
      for (const QColor& panel : panels)
        EXPECT_GE(contrast(over(text, panel), over(around, panel)), 7.0) << panel.name().toStdString();
    }
  }
}

}  // namespace
