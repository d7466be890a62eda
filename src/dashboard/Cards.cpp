/*
 * Builds the dashboard cards' heading and stat widgets. headingLine fits a title and an optional
 * right-aligned detail into one line of a given width. Block::Heading calls it on every paint with
 * the Block's title_ and detail_, so Block's setters only store the text and schedule a repaint.
 * Stat stacks a label, a large value and a note as opaque TextLines, and divider makes a one-pixel
 * line in the text colour.
 */
#include "dashboard/Cards.h"

#include "dashboard/TextLine.h"
#include "platform/EqualDigits.h"
#include "platform/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using theme::TextRole;

HeadingLine headingLine(const QString& title, const std::optional<QString>& detail,
                        double width, const QFontMetricsF& titleMetrics,
                        const QFont& detailFont) {
  HeadingLine line;
  // The title is elided first and wins; the detail only gets the room left over.
  line.title = titleMetrics.elidedText(title, Qt::ElideRight, width);
  if (!detail) return line;
  // The detail gets what the title leaves, less the default spacing.
  const double room = width - titleMetrics.horizontalAdvance(line.title) - 8;
  // Example: width 300 and a 120-px title leave 172 px for the detail. With no room left the
  // detail is dropped and detailX keeps its default.
  if (room <= 0) return line;
  line.detail = equal_digits::elided(detailFont, *detail, room);
  // Measured with the same equal-digit advance that equal_digits::draw uses, so the detail ends
  // flush with the right edge.
  line.detailX = width - equal_digits::advance(detailFont, line.detail);
  return line;
}

// The heading line, painted as one piece so the title and the detail share a
// baseline although their fonts differ.
class Block::Heading : public QWidget {
 public:
  Heading(Block* block) : QWidget(block), block_(block) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The heading ignores the mouse, so events reach the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  QSize sizeHint() const override {
    QFontMetricsF t(titleFont()), d(detailFont());
    // The larger ascent and the larger descent together leave room for both fonts on a shared
    // baseline.
    const double ascent = std::max(t.ascent(), d.ascent());
    const double descent = std::max(t.descent(), d.descent());
    return QSize(int(std::ceil(t.horizontalAdvance(block_->title_))),
                 int(std::ceil(ascent + descent)));
  }
  // A zero minimum width lets the title elide instead of forcing the card wider.
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFontMetricsF t(titleFont()), d(detailFont());
    // The baseline sits at the larger ascent, matching the height from sizeHint.
    const double baseline = std::max(t.ascent(), d.ascent());
    const HeadingLine line =
        headingLine(block_->title_, block_->detail_, width(), t, detailFont());
    p.setFont(titleFont());
    p.setPen(theme::text());
    p.drawText(QPointF(0, baseline), line.title);
    if (line.detail.isEmpty()) return;
    p.setFont(detailFont());
    p.setPen(theme::secondaryText());
    equal_digits::draw(p, QPointF(line.detailX, baseline), line.detail);
  }

 private:
  static QFont titleFont() { return theme::font(TextRole::headline); }
  static QFont detailFont() { return theme::font(TextRole::callout); }
  Block* block_;
};

Block::Block(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent), title_(title), heading_(new Heading(this)),
      content_(content) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSpacing);
  layout->addWidget(heading_);
  layout->addWidget(content_);
  // A block is as high as its heading and content; extra room stays below.
  layout->addStretch(1);
}

void Block::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  // The heading's width hint follows the title, so its geometry is recomputed; setDetail needs
  // only a repaint because the detail is not part of sizeHint.
  heading_->updateGeometry();
  heading_->update();
}

void Block::setDetail(const std::optional<QString>& detail) {
  if (detail == detail_) return;
  detail_ = detail;
  heading_->update();
}

Stat::Stat(const QString& label, QWidget* parent)
    : QWidget(parent),
      label_(new TextLine(theme::font(TextRole::subheadline),
                          theme::secondaryText(), this)),
      value_(new TextLine(theme::font(26, QFont::Medium), theme::text(), this)),
      note_(new TextLine(theme::font(TextRole::caption), theme::tertiaryText(),
                         this)) {
  label_->setText(label);
  // The figures change with every key press, on the window's background.
  for (TextLine* line : {label_, value_, note_}) line->setOpaque(true);
  value_->setMinScale(kMinValueScale);
  value_->setEqualDigits(true);
  note_->setText(" ");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(label_);
  layout->addWidget(value_);
  layout->addWidget(note_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Stat::setValue(const QString& value) { value_->setText(value); }

void Stat::setNote(const std::optional<QString>& note) {
  // No note shows a single space, the same text the constructor sets.
  note_->setText(note.value_or(" "));
}

QString Stat::label() const { return label_->text(); }
QString Stat::value() const { return value_->text(); }
QString Stat::noteText() const { return note_->text(); }
double Stat::valueScale() const { return value_->drawnScale(); }

QFrame* divider(Qt::Orientation orientation, QWidget* parent) {
  auto* line = new QFrame(parent);
  if (orientation == Qt::Vertical) {
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
  } else {
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
  }
  QPalette p = line->palette();
  QColor c = theme::text();
  // The line takes the text colour at 12% opacity through the WindowText role of its palette.
  c.setAlphaF(0.12f);
  p.setColor(QPalette::WindowText, c);
  line->setPalette(p);
  return line;
}
