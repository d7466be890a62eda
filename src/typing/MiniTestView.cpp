/*
 * Draws the mini panel's card and fills its stage with either the test's words or a result row.
 * refresh() runs on every change of the test, rebuilds the stage only when what it should show
 * differs, and starts the entering animation, whose value drives both the content's opacity effect
 * and the row's scale. Each key press passes through the held-key record to MiniTest::filterKey,
 * which decides whether the test sees it.
 */
#include "typing/MiniTestView.h"

#include "platform/EqualDigits.h"
#include "platform/Theme.h"
#include "typing/MiniTest.h"
#include "typing/TestKeys.h"
#include "typing/TestTexts.h"
#include "typing/TypingTest.h"
#include "typing/WordStyle.h"
#include "typing/WordsView.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kStageW = 420;
constexpr int kStageH = 60;
constexpr int kPadX = 20;
constexpr int kPadY = 18;
constexpr double kRadius = 14;

}  // namespace

// ---- result row

MiniResultRow::MiniResultRow(const TestResult& r, bool newBest, QWidget* parent)
    : QWidget(parent),
      speed_(QString::number(testtexts::whole(r.wpm))),
      acc_(testtexts::resultAccuracy(r.acc)),
      newBest_(newBest) {
  setFixedSize(kStageW, kStageH);
}

void MiniResultRow::setScale(double s) {
  scale_ = s;
  update();
}

void MiniResultRow::paintEvent(QPaintEvent*) {
  struct Piece {
    QString text;
    QFont font;
    QColor color;
    double gapAfter;
  };
  const QFont caption = theme::font(11, QFont::Normal, true);
  std::vector<Piece> pieces = {
      {speed_, theme::font(40, QFont::DemiBold), theme::accent(), 6},
      {QStringLiteral("wpm"), caption, theme::secondaryText(), 18},
      {acc_, theme::font(22, QFont::Light), theme::text(), 6},
      {QStringLiteral("acc"), caption, theme::secondaryText(), 18},
  };
  if (newBest_)
    pieces.push_back({QStringLiteral("New best"), theme::font(12, QFont::DemiBold),
                      theme::accent(), 0});
  // The last piece's gap is zeroed, so the total width holds no trailing space and the row centres
  // exactly; without "New best", that gap is the 18 after "acc".
  pieces.back().gapAfter = 0;

  // One pass sums the widths and takes the largest ascent and descent across all fonts, for one
  // shared baseline.
  double total = 0, ascent = 0, descent = 0;
  for (const Piece& p : pieces) {
    const QFontMetricsF fm(p.font);
    total += equal_digits::advance(p.font, p.text) + p.gapAfter;
    ascent = std::max(ascent, fm.ascent());
    descent = std::max(descent, fm.descent());
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling about the widget's centre keeps the row centred as it grows from 0.95 to 1.
  const QPointF centre(width() / 2.0, height() / 2.0);
  painter.translate(centre);
  painter.scale(scale_, scale_);
  painter.translate(-centre);
  double x = (width() - total) / 2;
  // The baseline centres the combined ascent and descent vertically.
  const double baseline = (height() - (ascent + descent)) / 2 + ascent;
  for (const Piece& p : pieces) {
    painter.setFont(p.font);
    painter.setPen(p.color);
    equal_digits::draw(painter, QPointF(x, baseline), p.text);
    x += equal_digits::advance(p.font, p.text) + p.gapAfter;
  }
}

// ---- card

MiniTestView::MiniTestView(MiniTest& m, TypingTest& t, QWidget* parent)
    : QWidget(parent), m_(m), t_(t), enter_(1) {
  // 420 + 2 × 20 = 460 wide and 60 + 2 × 18 = 96 high, the panel's fixed size.
  setFixedSize(kStageW + 2 * kPadX, kStageH + 2 * kPadY);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  stage_ = new QWidget(this);
  stage_->setGeometry(kPadX, kPadY, kStageW, kStageH);

  connect(&enter_, &AnimatedValue::changed, this, [this] {
    const double k = enter_.value();
    // Clamped so that no curve value can give an opacity outside 0..1.
    if (fade_) fade_->setOpacity(std::clamp(k, 0.0, 1.0));
    // k = 0 gives a scale of 0.95 and k = 1 gives 1.
    if (row_) row_->setScale(0.95 + 0.05 * k);
  });
  // The fade's effect goes once the content is in.
  connect(&enter_, &AnimatedValue::finished, this, [this] {
    if (fade_) static_cast<QWidget*>(fade_->parent())->setGraphicsEffect(nullptr);
  });
  connect(&t_, &TypingTest::changed, this, &MiniTestView::refresh);
  refresh();
}

void MiniTestView::refresh() {
  const bool showRow = t_.finished() && t_.last().has_value();
  // Nothing is rebuilt when the row already shows the last result or the words are already up, so
  // ordinary typing leaves the stage alone.
  const bool same = showRow ? (row_ && rowId_ == t_.last()->id) : (words_ != nullptr);
  if (same) return;
  // Deleting both clears the QPointers; the fade effect, a child of the old content, goes with it.
  delete words_;
  delete row_;
  QWidget* content;
  if (showRow) {
    rowId_ = t_.last()->id;
    row_ = new MiniResultRow(*t_.last(), t_.isNewBest(*t_.last()), stage_);
    content = row_;
  } else {
    // The panel never shows the unfocused look of the words.
    words_ = new WordsView(t_, true, WordStyle::panel(), stage_);
    // Centred horizontally at the top of the stage.
    words_->move((kStageW - words_->sizeHint().width()) / 2, 0);
    content = words_;
  }
  const motion::Timing timing = motion::timingOf(t_.animation());
  // The none animation has zero seconds, so the content appears at once without an effect.
  if (timing.seconds > 0) {
    fade_ = new QGraphicsOpacityEffect(content);
    fade_->setOpacity(0);
    content->setGraphicsEffect(fade_);
    // set(0) comes first, so the entrance always runs from 0 to 1.
    enter_.set(0);
    enter_.animateTo(1, timing);
  } else {
    enter_.set(1);
  }
  content->show();
}

void MiniTestView::settle() {
  enter_.set(1);
  // Removes the effect directly, so a still picture has no fade layer.
  if (fade_) static_cast<QWidget*>(fade_->parent())->setGraphicsEffect(nullptr);
}

bool MiniTestView::event(QEvent* e) {
  // Every key press, Tab included (before Qt's focus chain sees it), goes
  // through the grace filter to the test's handler.
  if (e->type() == QEvent::KeyRelease) held_.release(*static_cast<QKeyEvent*>(e));
  // Forgetting held keys on focus loss or hide means a key released meanwhile does not count as
  // still held.
  if (e->type() == QEvent::FocusOut || e->type() == QEvent::Hide) held_.clear();
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Returning true stops the event here, so Tab never reaches focus navigation; an unhandled
    // press is ignored and returned false so the parent can see it.
    if (m_.filterKey(keyPressFromEvent(*ke, held_.press(*ke))) == KeyResult::handled) {
      ke->accept();
      return true;
    }
    ke->ignore();
    return false;
  }
  return QWidget::event(e);
}

void MiniTestView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  p.fillPath(card, QColor::fromRgbF(0.11f, 0.11f, 0.11f));
  QPen border(QColor::fromRgbF(1, 1, 1, 0.08f), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  border.setMiterLimit(10);
  p.strokePath(card, border);
}

void MiniTestView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Queued, so the focus is taken on a later turn of the event loop, after the show itself has
  // been processed.
  QMetaObject::invokeMethod(this, [this] { setFocus(Qt::OtherFocusReason); },
                            Qt::QueuedConnection);
}
