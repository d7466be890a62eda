#include "platform/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

namespace theme {

QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

QColor accent() { return QColor(0x0A, 0x84, 0xFF); }
QColor windowBackground() { return QColor(0x1E, 0x1E, 0x1E); }
QColor cardBackground() { return QColor(0xFF, 0xFF, 0xFF, 0x0F); }
QColor text() { return QColor(0xF2, 0xF2, 0xF2); }

QColor secondaryText() {
  QColor c = text();
  c.setAlphaF(kSecondaryOpacity);
  return c;
}

QColor tertiaryText() {
  QColor c = text();
  c.setAlphaF(kTertiaryOpacity);
  return c;
}

void apply(QApplication& app) {
  app.setStyle(QStyleFactory::create("Fusion"));
  QPalette p;
  const QColor base(0x28, 0x28, 0x28);
  p.setColor(QPalette::Window, windowBackground());
  p.setColor(QPalette::WindowText, text());
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
  p.setColor(QPalette::ToolTipBase, QColor(0x33, 0x33, 0x33));
  p.setColor(QPalette::ToolTipText, text());
  p.setColor(QPalette::PlaceholderText, secondaryText());
  p.setColor(QPalette::Text, text());
  p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
  p.setColor(QPalette::ButtonText, text());
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, accent());
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, accent());
  p.setColor(QPalette::Disabled, QPalette::Text, tertiaryText());
  p.setColor(QPalette::Disabled, QPalette::ButtonText, tertiaryText());
  p.setColor(QPalette::Disabled, QPalette::WindowText, tertiaryText());
  app.setPalette(p);
  app.setFont(font(TextRole::body));
}

QFont font(double pixelSize, QFont::Weight weight, bool monospaced) {
  QFont f = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                       : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setPixelSize(qMax(1, qRound(pixelSize)));
  f.setWeight(weight);
  return f;
}

QFont font(TextRole role) {
  switch (role) {
    case TextRole::largeTitle: return font(26);
    case TextRole::title: return font(22);
    case TextRole::title2: return font(17);
    case TextRole::title3: return font(15);
    case TextRole::headline: return font(13, QFont::DemiBold);
    case TextRole::body: return font(13);
    case TextRole::callout: return font(12);
    case TextRole::subheadline: return font(11);
    case TextRole::footnote: return font(10);
    case TextRole::caption: return font(10);
    case TextRole::caption2: return font(10);
  }
  return font(13);
}

}  // namespace theme
