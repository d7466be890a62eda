/*
 * Builds a settings section from a heading label, a rounded Panel holding a vertical layout of
 * rows, and an optional word-wrapped footer. addRow puts each label and control into its own row
 * widget inside the panel, with a 1 px line before every row but the first; setRowEnabled relies
 * on that row being the control's parent, so a control must have been added through addRow before
 * it is passed there.
 */
#include "dashboard/FormSection.h"

#include "platform/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using theme::TextRole;

namespace {

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(font);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

// The rounded panel behind the rows.
class Panel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    p.setBrush(theme::cardBackground());
    // The half-pixel inset puts the 1 px antialiased border on pixel centres, so it is not smeared
    // across two pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

}  // namespace

FormSection::FormSection(const QString& heading, const QString& footer, QWidget* parent)
    : QWidget(parent),
      heading_(label(heading, theme::font(13, QFont::DemiBold), theme::text(), this)),
      panel_(new Panel(this)),
      rows_(new QVBoxLayout(panel_)) {
  rows_->setContentsMargins(12, 0, 12, 0);
  rows_->setSpacing(0);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(heading_);
  column->addWidget(panel_);
  if (!footer.isEmpty()) {
    footer_ = label(footer, theme::font(TextRole::callout), theme::secondaryText(), this);
    footer_->setWordWrap(true);
    footer_->setContentsMargins(2, 0, 2, 0);
    column->addWidget(footer_);
  }
}

void FormSection::addRow(const QString& text, QWidget* control) {
  // labels_ is empty only before the first row, so lines fall between rows and never above the
  // first.
  if (!labels_.isEmpty()) {
    auto* line = new QFrame(panel_);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, 22));
    line->setPalette(p);
    rows_->addWidget(line);
  }
  auto* row = new QWidget(panel_);
  row->setMinimumHeight(kRowHeight);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(12);
  QLabel* name = label(text, theme::font(TextRole::body), theme::text(), row);
  QPalette dim = name->palette();
  // Only the disabled-state colour changes, so disabling the row through setRowEnabled dims this
  // label to the tertiary colour.
  dim.setColor(QPalette::Disabled, QPalette::WindowText, theme::tertiaryText());
  name->setPalette(dim);
  h->addWidget(name, 0, Qt::AlignVCenter);
  h->addStretch(1);
  // Reparenting to the row is what lets setRowEnabled reach the whole row through parentWidget().
  control->setParent(row);
  h->addWidget(control, 0, Qt::AlignVCenter);
  rows_->addWidget(row);
  labels_ << text;
  labelWidgets_ << name;
}

void FormSection::setRowEnabled(QWidget* control, bool enabled) {
  // The control's parent is its row (see addRow).
  control->parentWidget()->setEnabled(enabled);
}

QString FormSection::heading() const { return heading_->text(); }
QString FormSection::footer() const { return footer_ ? footer_->text() : QString(); }
QStringList FormSection::rowLabels() const { return labels_; }
