/*
 * Draws a grid of tray labels. Each of five panel colours gets a band, and each band has one row
 * per icon size. A row holds every label text, each painted into a transparent pixmap of that size
 * and centred in a 32-pixel column. The texts come from trayLabel: word counts in US English, one
 * count in German, and two live speeds.
 */
#include "TrayShots.h"

#include "app/TrayItem.h"
#include "app/TrayTexts.h"

#include <QPainter>
#include <QPixmap>

#include <unicode/locid.h>

#include <vector>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32};
constexpr int kGap = 6;

// A panel's height: a row of labels per size.
constexpr int panelHeight() {
  // With sizes 16, 22, 24 and 32 and gaps of 6: 6 + 22 + 28 + 30 + 38 = 124.
  int h = kGap;
  for (int size : kSizes) h += size + kGap;
  return h;
}

// Panels of the common desktops: light grey, white, mid grey, dark, black.
const QColor kPanels[] = {QColor(0xF6, 0xF5, 0xF4), QColor(0xFF, 0xFF, 0xFF),
                          QColor(0xC0, 0xC0, 0xC0), QColor(0x30, 0x30, 0x30),
                          QColor(0x00, 0x00, 0x00)};

std::vector<QString> labels() {
  const icu::Locale en("en_US");
  std::vector<QString> texts;
  // These pass false with a word count; the speed labels below pass true with a wpm.
  for (int64_t words : {0, 87, 999, 1234, 12345, 123456, 1234567})
    texts.push_back(trayLabel(false, 0, words, en));
  texts.push_back(trayLabel(false, 0, 1234567, icu::Locale("de_DE")));
  for (double wpm : {87.0, 120.0}) texts.push_back(trayLabel(true, wpm, 0, en));
  return texts;
}

class TrayLabels : public QWidget {
 public:
  TrayLabels() : texts_(labels()) {
    // Ten texts give a width of 6 + 10 × 38 = 386; five panels give a height of 5 × 124 = 620.
    setFixedSize(kGap + int(texts_.size()) * (32 + kGap), int(std::size(kPanels)) * panelHeight());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    int y = 0;
    for (const QColor& panel : kPanels) {
      p.fillRect(QRect(0, y, width(), panelHeight()), panel);
      y += kGap;
      for (int size : kSizes) {
        int x = kGap;
        for (const QString& text : texts_) {
          // As the icon engine hands it to the tray: a pixmap of the size.
          QPixmap icon(size, size);
          icon.fill(Qt::transparent);
          {
            // The pixmap's painter sits in its own scope, so it ends before the pixmap is drawn.
            QPainter ip(&icon);
            paintTrayLabel(ip, QRectF(0, 0, size, size), text);
          }
          // Smaller icons are centred in the 32-pixel column: a 16-pixel icon is offset by 8.
          p.drawPixmap(x + (32 - size) / 2, y, icon);
          x += 32 + kGap;
        }
        y += size + kGap;
      }
    }
  }

 private:
  std::vector<QString> texts_;
};

}  // namespace

QWidget* trayLabels() { return new TrayLabels; }
