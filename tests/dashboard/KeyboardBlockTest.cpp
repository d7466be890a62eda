#include "dashboard/KeyboardBlock.h"
#include "dashboard/SegmentedPicker.h"
#include "keyboard/Keyboard.h"
#include "platform/Defaults.h"
#include "platform/Theme.h"
#include "store/LiveKeys.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class KeyboardBlockTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  platform::Defaults defaults_{dir_.filePath("defaults.json")};
  ManualClock clock_;
  LiveKeys live_{clock_};
};

void click(SegmentedPicker& picker, int segment) {
  QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier,
                    picker.segmentRect(segment).center().toPoint());
}

TEST_F(KeyboardBlockTest, StoredTextsPickLayoutAndMode) {
  const struct {
    std::optional<QString> layout, mode;
    KeyboardLayout expectedLayout;
    bool heatmap;
  } cases[] = {
      {std::nullopt, std::nullopt, KeyboardLayout::macbook, false},
      {"full", "heatmap", KeyboardLayout::full, true},
      {"Full", "Heatmap", KeyboardLayout::macbook, false},  // names no case
      {"", "usage", KeyboardLayout::macbook, false},
  };
  for (const auto& c : cases) {
    defaults_.remove("keyboardLayout");
    defaults_.remove("keyboardMode");
    if (c.layout) defaults_.setText("keyboardLayout", *c.layout);
    if (c.mode) defaults_.setText("keyboardMode", *c.mode);
    KeyboardBlock block(defaults_, live_);
    EXPECT_EQ(block.keyboard()->keyboardLayout(), c.expectedLayout);
    EXPECT_EQ(block.keyboard()->heatmap(), c.heatmap);
    EXPECT_EQ(block.layoutPicker()->currentIndex(), c.expectedLayout == KeyboardLayout::full);
    EXPECT_EQ(block.modePicker()->currentIndex(), c.heatmap ? 1 : 0);
  }
  // An integer under the key is not a text: the default applies.
  defaults_.setInteger("keyboardLayout", 1);
  KeyboardBlock block(defaults_, live_);
  EXPECT_EQ(block.keyboard()->keyboardLayout(), KeyboardLayout::macbook);
}

TEST_F(KeyboardBlockTest, PickersWriteRawValuesAndEveryBoundViewFollows) {
  KeyboardBlock a(defaults_, live_), b(defaults_, live_);
  EXPECT_EQ(a.layoutPicker()->segments(), QStringList({"MacBook", "Full-size"}));
  EXPECT_EQ(a.modePicker()->segments(), QStringList({"Usage", "Heatmap"}));
  // Their labels are not shown but name them for assistive technology.
  EXPECT_EQ(a.layoutPicker()->accessibleName(), "Layout");
  EXPECT_EQ(a.modePicker()->accessibleName(), "View");

  click(*a.layoutPicker(), 1);
  EXPECT_EQ(defaults_.text("keyboardLayout"), "full");
  EXPECT_EQ(b.keyboard()->keyboardLayout(), KeyboardLayout::full);
  EXPECT_EQ(b.layoutPicker()->currentIndex(), 1);

  click(*b.modePicker(), 1);
  EXPECT_EQ(defaults_.text("keyboardMode"), "heatmap");
  EXPECT_TRUE(a.keyboard()->heatmap());

  // The Settings page writes the same key.
  defaults_.setText("keyboardLayout", "macbook");
  EXPECT_EQ(a.keyboard()->keyboardLayout(), KeyboardLayout::macbook);
  EXPECT_EQ(a.layoutPicker()->currentIndex(), 0);
}

TEST_F(KeyboardBlockTest, CountsReachTheKeyboard) {
  KeyboardBlock block(defaults_, live_);
  block.setCounts({{0, 3}});
  EXPECT_EQ(block.keyboard()->counts(), (heatmap::KeyCounts{{0, 3}}));
}

// With VELQUIST_SHOTS_DIR set, saves the card as the Overview shows it.
TEST_F(KeyboardBlockTest, RendersAtTheOverviewSize) {
  defaults_.setText("keyboardMode", "heatmap");
  KeyboardBlock block(defaults_, live_);
  QPalette pal = block.palette();
  pal.setColor(QPalette::Window, theme::windowBackground());
  block.setPalette(pal);
  block.setAutoFillBackground(true);
  block.setCounts({{49, 900}, {14, 500}, {0, 300}, {4, 120}, {51, 80}, {36, 40}});
  block.resize(780, 360);
  const QImage img = block.grab().toImage();
  EXPECT_FALSE(img.isNull());
  const QString shots = qEnvironmentVariable("VELQUIST_SHOTS_DIR");
  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    img.save(shots + "/keyboard-block.png");
  }
}

}  // namespace
