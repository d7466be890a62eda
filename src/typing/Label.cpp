#include "typing/Label.h"

QLabel* label(const QString& text, const QFont& font, const QColor& color,
              QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(font);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}
