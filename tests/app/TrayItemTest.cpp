#include "app/TrayItem.h"

#include "StoreFixture.h"

#include <QImage>
#include <QMenu>
#include <QPainter>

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
    // Some ink, and some transparency around it.
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) opaque += qAlpha(img.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 0) << size.width();
    EXPECT_LT(opaque, size.width() * size.height() / 2) << size.width();
  }
}

TEST(TrayLabelPainting, LongLabelsStayInsideTheIcon) {
  for (const char* text : {"0", "1.2K", "120 wpm", "88888 wpm"}) {
    QImage img(22, 22, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      paintTrayLabel(p, QRectF(0, 0, 22, 22), text);
    }
    // Nothing is drawn on the outermost columns: the text was fitted.
    int edge = 0;
    for (int y = 0; y < 22; ++y) edge += qAlpha(img.pixel(0, y)) + qAlpha(img.pixel(21, y));
    EXPECT_EQ(edge, 0) << text;
  }
}

}  // namespace
