// The typing views' figures (result speed, accuracy, stat values) keep their
// place as their digits change, also with an interface font whose digits
// differ in width (Cantarell, GNOME's).
#include "platform/Theme.h"
#include "support/ScopedInterfaceFont.h"
#include "typing/Label.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The last column of the label's image that holds light text on black.
int rightInk(QLabel& l) {
  QPalette pal = l.palette();
  pal.setColor(QPalette::Window, Qt::black);
  l.setPalette(pal);
  l.setAutoFillBackground(true);
  l.resize(400, l.sizeHint().height());
  const QImage img = l.grab().toImage();
  for (int x = img.width() - 1; x >= 0; --x)
    for (int y = 0; y < img.height(); ++y)
      if (qGray(img.pixel(x, y)) > 60) return x;
  return -1;
}

TEST(NumberLabelTest, FiguresOfOneLengthTakeOneWidthWhateverTheirDigits) {
  if (!ScopedInterfaceFont::installed("Cantarell")) GTEST_SKIP() << "fonts-cantarell is missing";
  ScopedInterfaceFont cantarell("Cantarell");
  const struct {
    const char* name;
    QFont font;
  } cases[] = {{"result speed", theme::font(72, QFont::DemiBold)},
               {"accuracy", theme::font(34, QFont::Light)},
               {"stat value", theme::font(17, QFont::Light)}};
  for (const auto& c : cases) {
    std::unique_ptr<QLabel> narrow(numberLabel("110", c.font, Qt::white));
    std::unique_ptr<QLabel> wide(numberLabel("880", c.font, Qt::white));
    EXPECT_EQ(narrow->sizeHint().width(), wide->sizeHint().width()) << c.name;
    EXPECT_EQ(rightInk(*narrow), rightInk(*wide)) << c.name;
  }
}

}  // namespace
