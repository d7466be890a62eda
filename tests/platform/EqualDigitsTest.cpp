// Equal digits with a font whose own digits differ in width (Cantarell,
// GNOME's interface font) and with one whose digits are already equal.
#include "platform/EqualDigits.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Requests the family at a pixel size, 13 by default; the matched family may differ.
QFont fontOf(const char* family, int px = 13) {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(px);
  return f;
}

// The column of the rightmost inked pixel of `text` drawn right-aligned in
// a 200 × 30 image.
int rightInk(const QFont& font, const QString& text) {
  // Ink is any pixel with a gray value below 128. Columns are scanned from the right, and -1 means
  // nothing was drawn; the 190-wide rect leaves a 10-pixel margin.
  QImage img(200, 30, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    equal_digits::draw(p, QRectF(0, 0, 190, 30), Qt::AlignRight | Qt::AlignVCenter, text);
  }
  for (int x = img.width() - 1; x >= 0; --x)
    for (int y = 0; y < img.height(); ++y)
      if (qGray(img.pixel(x, y)) < 128) return x;
  return -1;
}

class EqualDigitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QFontInfo reports the family actually matched, so a substituted font skips the test.
    if (QFontInfo(fontOf("Cantarell")).family() != "Cantarell")
      GTEST_SKIP() << "Cantarell (fonts-cantarell) is not installed";
  }
};

TEST_F(EqualDigitsTest, ProportionalDigitsAreSetInEqualCells) {
  const QFont cantarell = fontOf("Cantarell");
  const QFontMetricsF fm(cantarell);
  // This precondition keeps the test meaningful: Cantarell's own "1111" and "0000" must differ in
  // width.
  ASSERT_NE(fm.horizontalAdvance("1111"), fm.horizontalAdvance("0000"));  // the fault
  EXPECT_FALSE(equal_digits::native(cantarell));
  const struct {
    const char* a;
    const char* b;
  } sameWidth[] = {{"1111", "0000"}, {"1,111,111", "8,888,888"}, {"17.1%", "80.0%"},
                   {"Jan 11 · 1 words", "Jan 88 · 8 words"}};
  // Each pair differs only in its digits at the same positions, so equal advances mean the digits
  // sit in equal cells.
  for (const auto& c : sameWidth)
    EXPECT_DOUBLE_EQ(equal_digits::advance(cantarell, c.a), equal_digits::advance(cantarell, c.b))
        << c.a;
  // Right-aligned numbers end on the same pixel column whatever their digits.
  EXPECT_EQ(rightInk(cantarell, "10"), rightInk(cantarell, "80"));
  EXPECT_EQ(rightInk(cantarell, "1,110"), rightInk(cantarell, "8,880"));
}

TEST_F(EqualDigitsTest, AFontWithEqualDigitsIsLeftAsItIs) {
  const QFont dejavu = fontOf("DejaVu Sans");
  if (QFontInfo(dejavu).family() != "DejaVu Sans") GTEST_SKIP() << "DejaVu Sans is missing";
  EXPECT_TRUE(equal_digits::native(dejavu));
  const QFontMetricsF fm(dejavu);
  for (const char* text : {"1,234,567", "Fri, Jan 31 · 980 words"})
    EXPECT_DOUBLE_EQ(equal_digits::advance(dejavu, text), fm.horizontalAdvance(text)) << text;
}

TEST_F(EqualDigitsTest, ElidedTextFitsAndKeepsWhatFits) {
  const QFont cantarell = fontOf("Cantarell");
  const QString text = "Wednesday · 1,204 words · 18.5%";
  const double full = equal_digits::advance(cantarell, text);
  // Text that fits comes back unchanged. Narrower widths give text that ends in an ellipsis, fits
  // the width, and is a prefix of the original once the ellipsis is dropped.
  EXPECT_EQ(equal_digits::elided(cantarell, text, full), text);
  for (double width : {full - 1, full / 2, 20.0}) {
    const QString cut = equal_digits::elided(cantarell, text, width);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << width;
    EXPECT_LE(equal_digits::advance(cantarell, cut), width) << width;
    EXPECT_TRUE(text.startsWith(cut.chopped(1))) << width;
  }
}

}  // namespace
