#include "keyboard/Keyboard.h"
#include "keyboard/Keys.h"
#include "platform/FrameClock.h"
#include "platform/Theme.h"
#include "store/LiveKeys.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "support/ScopedIcuLocale.h"

#include <gtest/gtest.h>

namespace {

using heatmap::KeyCounts;
using heatmap::Segment;
using heatmap::TextStyle;

// A plausible day of English typing, with a few keys off the MacBook.
KeyCounts fixtureCounts() {
  return {{49, 2100}, {14, 1300}, {17, 950}, {0, 820}, {31, 780}, {34, 700},
          {45, 690},  {1, 630},   {4, 600},  {15, 590}, {2, 430},  {37, 400},
          {32, 280},  {8, 280},   {46, 240}, {13, 240}, {3, 220},  {5, 200},
          {16, 200},  {35, 190},  {11, 150}, {9, 100},  {40, 80},  {38, 15},
          {7, 15},    {12, 10},   {6, 7},    {51, 540}, {36, 260}, {56, 300},
          {60, 40},   {43, 180},  {47, 160}, {48, 30},  {55, 120}, {123, 60},
          {124, 45},  {18, 20},   {29, 12},  {83, 25},  {76, 9},   {53, 5}};
}

void moveTo(QWidget& w, QPointF pos) {
  QMouseEvent e(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

void leave(QWidget& w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(&w, &e);
}

class KeyboardWidgetTest : public ::testing::Test {
 protected:

  // Shown at the size the Overview gives the card on a 1000-point window.
  std::unique_ptr<Keyboard> make(KeyboardLayout layout, bool heatmap,
                                 QSize size = QSize(760, 320)) {
    auto k = std::make_unique<Keyboard>(live_);
    // The dashboard's dark window behind it, as in the app.
    QPalette pal = k->palette();
    pal.setColor(QPalette::Window, theme::windowBackground());
    k->setPalette(pal);
    k->setAutoFillBackground(true);
    k->setKeyboardLayout(layout);
    k->setHeatmap(heatmap);
    k->resize(size);
    return k;
  }

  ScopedIcuLocale locale_{"en_US"};
  ManualClock clock_;
  LiveKeys live_{clock_};
};

TEST_F(KeyboardWidgetTest, HoverShowsTooltipAndDetails) {
  auto k = make(KeyboardLayout::macbook, false);
  k->setCounts({{0, 1234}, {1, 1}, {83, 5}});
  const QRectF a = *k->capRect(0);
  moveTo(*k, a.center());
  EXPECT_EQ(k->hovered(), 0);
  ASSERT_TRUE(k->tooltip());
  EXPECT_EQ(k->tooltip()->text, "1,234");
  EXPECT_DOUBLE_EQ(k->tooltip()->rect.center().x(), a.center().x());
  EXPECT_DOUBLE_EQ(k->tooltip()->rect.center().y(), a.top() - 14);
  EXPECT_EQ(k->details(),
            (std::vector<Segment>{
                {"A", TextStyle::semibold},
                {"1,234 presses · 99.5% of keystrokes · #1 of 3 keys", TextStyle::secondary}}));

  // Straight onto the next key: that key is hovered. An unpressed key shows 0.
  moveTo(*k, k->capRect(7)->center());
  EXPECT_EQ(k->hovered(), 7);
  EXPECT_EQ(k->tooltip()->text, "0");
  EXPECT_EQ(k->details(), (std::vector<Segment>{{"X", TextStyle::semibold},
                                                {"not pressed", TextStyle::secondary}}));

  // Into the gap between keys, then out of the widget: nothing hovered.
  moveTo(*k, k->capRect(7)->topLeft() - QPointF(1, 1));
  EXPECT_EQ(k->hovered(), std::nullopt);
  EXPECT_FALSE(k->tooltip());
  moveTo(*k, k->capRect(2)->center());
  leave(*k);
  EXPECT_EQ(k->hovered(), std::nullopt);
  EXPECT_EQ(k->details()[0].text, "Most used:");
  EXPECT_EQ(k->details()[1].text, "A, Keypad 1, S");
}

TEST_F(KeyboardWidgetTest, TooltipBelowTheTopRow) {
  auto k = make(KeyboardLayout::full, false);
  moveTo(*k, k->capRect(122)->center());  // F1
  ASSERT_TRUE(k->tooltip());
  EXPECT_DOUBLE_EQ(k->tooltip()->rect.center().y(), k->capRect(122)->bottom() + 14);
  moveTo(*k, k->capRect(12)->center());  // Q
  EXPECT_DOUBLE_EQ(k->tooltip()->rect.center().y(), k->capRect(12)->top() - 14);
}

TEST_F(KeyboardWidgetTest, HoveredKeyOutsideTheNewLayoutKeepsItsDetails) {
  auto k = make(KeyboardLayout::full, false);
  k->setCounts({{83, 3}, {0, 1}});
  moveTo(*k, k->capRect(83)->center());  // keypad 1
  ASSERT_EQ(k->hovered(), 83);
  k->setKeyboardLayout(KeyboardLayout::macbook);
  EXPECT_EQ(k->hovered(), 83);
  EXPECT_FALSE(k->tooltip());
  EXPECT_EQ(k->details()[0].text, "Keypad 1");
  EXPECT_EQ(k->details()[1].text, "3 presses · 75.0% of keystrokes · #1 of 2 keys");
  // Entering a drawn key takes over.
  moveTo(*k, k->capRect(0)->center());
  EXPECT_EQ(k->hovered(), 0);
}

TEST_F(KeyboardWidgetTest, EmptyCountsAndHandSplit) {
  auto k = make(KeyboardLayout::macbook, true);
  EXPECT_EQ(k->details(), (std::vector<Segment>{{"No keystrokes yet.", TextStyle::tertiary}}));
  EXPECT_EQ(k->handSplitText(), std::nullopt);
  k->setCounts({{0, 101}, {38, 99}, {49, 50}});
  EXPECT_EQ(k->handSplitText(), QString::fromUtf8("Left hand 51% · Right hand 50%"));
  k->setCounts({{49, 50}, {126, 3}});
  EXPECT_EQ(k->handSplitText(), std::nullopt);
}

TEST_F(KeyboardWidgetTest, LiveKeysDrawnPressed) {
  auto k = make(KeyboardLayout::macbook, false);
  k->show();
  const QRectF r = *k->capRect(0);
  // The first pixel row of the cap, mostly inside it, at mid-width; the
  // pressed cap's top edge lies 1.6 points lower.
  const QPoint edge(int(r.center().x()), int(r.top() + 0.5));
  // Inside the cap, pressed or not, and clear of its label.
  const QPoint centre(int(r.center().x()), int(r.top() + r.height() / 4));
  QImage before = k->grab().toImage();

  live_.keyDown(0);
  QTest::qWait(120);  // the press takes 0.05 s
  EXPECT_DOUBLE_EQ(k->capScale(0), 0.93);
  EXPECT_DOUBLE_EQ(k->capScale(1), 1.0);
  QImage down = k->grab().toImage();
  // Near-opaque primary fill in the middle; the shrunken cap leaves its edge
  // to the window background.
  const QRgb background = theme::windowBackground().rgb();
  EXPECT_GT(qGray(down.pixel(centre)), 200);
  EXPECT_LT(qGray(before.pixel(centre)), 60);
  EXPECT_NE(before.pixel(edge), background);
  EXPECT_EQ(down.pixel(edge), background);

  live_.keyUp(0);
  QTest::qWait(40);  // the release takes 0.25 s: still on its way up
  EXPECT_GT(k->capScale(0), 0.93);
  EXPECT_LT(k->capScale(0), 1.0);
  QTest::qWait(300);
  EXPECT_DOUBLE_EQ(k->capScale(0), 1.0);
}

TEST_F(KeyboardWidgetTest, RepaintsOnlyWhenInputsChange) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  auto k = make(KeyboardLayout::macbook, false);
  k->setCounts({{0, 1}});
  k->show();
  QTest::qWait(20);
  k->installEventFilter(&counter);

  k->setCounts({{0, 1}});
  k->setHeatmap(false);
  k->setKeyboardLayout(KeyboardLayout::macbook);
  live_.keyDown(83);  // keypad 1 is not on the MacBook
  QTest::qWait(30);
  EXPECT_EQ(counter.paints, 0);

  k->setCounts({{0, 2}});
  k->setHeatmap(true);
  k->setKeyboardLayout(KeyboardLayout::full);
  QTest::qWait(30);
  EXPECT_EQ(counter.paints, 1);  // three changes, one coalesced repaint
}

// Records the region of every paint the watched widget receives.
struct PaintRecorder : QObject {
  std::vector<QRegion> regions;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
    return false;
  }
};

// A count change repaints only what it changes: nothing when no tint moves by
// a visible step (in both modes), only the cap whose tint changed otherwise.
TEST_F(KeyboardWidgetTest, CountChangeRepaintsOnlyChangedCaps) {
  for (bool heat : {false, true}) {
    auto k = make(KeyboardLayout::macbook, heat);
    k->setCounts({{0, 100000}, {1, 50000}});
    k->show();
    QTest::qWait(20);
    PaintRecorder rec;
    k->installEventFilter(&rec);

    // One more press of S: its tint and glow move far below one level.
    k->setCounts({{0, 100000}, {1, 50001}});
    QTest::qWait(20);
    EXPECT_TRUE(rec.regions.empty()) << "heatmap " << heat;

    k->setCounts({{0, 100000}, {1, 20000}});
    QTest::qWait(20);
    ASSERT_EQ(rec.regions.size(), 1u) << "heatmap " << heat;
    const QRect s = k->capRect(1)->toAlignedRect();
    if (heat) {
      EXPECT_EQ(rec.regions[0].boundingRect(), k->keyboardArea().toAlignedRect());  // the glow
    } else {
      EXPECT_TRUE(s.adjusted(-3, -3, 3, 3).contains(rec.regions[0].boundingRect()));
      EXPECT_TRUE(rec.regions[0].boundingRect().contains(s));
    }
  }
}

// However the caps got to their look — counts, scale, mode, hover and live
// keys changing on a shown widget — they look as on a widget drawn afresh.
TEST_F(KeyboardWidgetTest, IncrementalRepaintsMatchAFreshDrawing) {
  for (bool heat : {false, true}) {
    auto k = make(KeyboardLayout::full, !heat);
    k->show();
    k->setCounts({{0, 10}, {1, 5}, {14, 3}});
    QTest::qWait(20);
    k->setHeatmap(heat);
    moveTo(*k, k->capRect(14)->center());
    QTest::qWait(20);
    k->setCounts({{0, 10}, {1, 9}, {14, 4}, {49, 2}});  // tints of S, E, space
    live_.keyDown(2);
    QTest::qWait(20);
    k->setCounts({{0, 40}, {1, 9}, {14, 4}, {49, 2}});  // a new maximum: every tint
    moveTo(*k, k->capRect(1)->center());
    live_.keyUp(2);
    QTest::qWait(350);  // D comes up

    auto fresh = make(KeyboardLayout::full, heat);
    fresh->setCounts(k->counts());
    moveTo(*fresh, fresh->capRect(1)->center());
    EXPECT_TRUE(k->grab().toImage() == fresh->grab().toImage()) << "heatmap " << heat;
  }
}

// Renders every layout × mode at the sizes the dashboard gives (and a tiny
// one); with VELQUIST_SHOTS_DIR set, saves keyboard-<layout>-<mode>.png there.
TEST_F(KeyboardWidgetTest, BothLayoutsAndModesRender) {
  const QString shots = qEnvironmentVariable("VELQUIST_SHOTS_DIR");
  auto save = [&](const QImage& img, const QString& name) {
    if (shots.isEmpty()) return;
    QDir().mkpath(shots);
    img.save(shots + "/keyboard-" + name + ".png");
  };
  for (KeyboardLayout layout : KeyboardLayout::allCases()) {
    for (bool heat : {false, true}) {
      for (QSize size : {QSize(760, 320), QSize(1200, 380), QSize(120, 40), QSize(0, 0)}) {
        auto k = make(layout, heat, size);
        k->setCounts(fixtureCounts());
        live_.keyDown(14);
        QTest::qWait(80);
        if (size == QSize(760, 320)) moveTo(*k, k->capRect(0)->center());
        const QImage img = k->grab().toImage();
        EXPECT_EQ(img.size(), size * k->devicePixelRatioF());
        if (size == QSize(760, 320))
          save(img, layout.rawValue() + (heat ? "-heatmap" : "-usage"));
        live_.keyUp(14);
      }
    }
  }
  // No presses at all: faint caps, the empty line, the legend still there.
  auto k = make(KeyboardLayout::macbook, true);
  const QImage img = k->grab().toImage();
  EXPECT_FALSE(img.isNull());
  save(img, "empty-heatmap");
}

}  // namespace

// Off screen (hidden, or its window minimised) the keyboard does no work for
// keys going down and up; shown again it draws the keys down now at rest,
// exactly as a keyboard made now draws them.
TEST_F(KeyboardWidgetTest, OffScreenItIgnoresLiveKeysAndCatchesUpWhenShown) {
  for (bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "hidden");
    auto k = make(KeyboardLayout::macbook, false);
    k->setCounts(fixtureCounts());
    k->show();
    QApplication::processEvents();
    if (minimise)
      k->showMinimized();
    else
      k->hide();
    QApplication::processEvents();
    live_.keyDown(0);
    live_.keyDown(1);
    live_.keyUp(1);
    EXPECT_FALSE(platform::FrameClock::shared().pending(k.get()));
    EXPECT_DOUBLE_EQ(k->capScale(0), 1.0);

    if (minimise)
      k->showNormal();
    else
      k->show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(k->capScale(0), 0.93);
    EXPECT_DOUBLE_EQ(k->capScale(1), 1.0);
    auto fresh = make(KeyboardLayout::macbook, false);
    fresh->setCounts(fixtureCounts());
    fresh->show();
    QApplication::processEvents();
    EXPECT_EQ(k->grab().toImage(), fresh->grab().toImage());
    live_.keyUp(0);
  }
}
