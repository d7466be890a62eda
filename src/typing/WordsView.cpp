#include "typing/WordsView.h"

#include "platform/Theme.h"
#include "typing/Caret.h"
#include "typing/TypingTest.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBlurRadius = 6;  // points, while not focused

const QString kStartHint =
    QStringLiteral("start typing \u2014 the clock starts on your first key");

// One pass of a running-sum box blur of `radius` pixels along x (or y) over
// premultiplied ARGB; three passes approximate a Gaussian.
void boxBlur(QImage& img, int radius, bool vertical) {
  const int w = img.width(), h = img.height();
  const int len = vertical ? h : w, lines = vertical ? w : h;
  std::vector<QRgb> src(len);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> QRgb& {
      return vertical ? reinterpret_cast<QRgb*>(img.scanLine(i))[l]
                      : reinterpret_cast<QRgb*>(img.scanLine(l))[i];
    };
    for (int i = 0; i < len; ++i) src[i] = at(i);
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
      if (i < 0 || i >= len) return;
      const QRgb c = src[i];
      sum[0] += sign * qAlpha(c);
      sum[1] += sign * qRed(c);
      sum[2] += sign * qGreen(c);
      sum[3] += sign * qBlue(c);
    };
    for (int i = -radius; i < radius; ++i) add(i, 1);
    const int n = 2 * radius + 1;
    for (int i = 0; i < len; ++i) {
      add(i + radius, 1);
      at(i) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
      add(i - radius, -1);
    }
  }
}

// A Gaussian-like blur of `radius` points (three box passes of 2/3 radius).
void blur(QImage& img, double radius) {
  const int box = std::max(1, static_cast<int>(std::lround(radius * img.devicePixelRatio() * 2 / 3)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(img, box, false);
    boxBlur(img, box, true);
  }
}

}  // namespace

// The clipped box of lines. Row i sits at (i - scroll) line heights from the
// top; a row fades as it moves out through the top or in from the bottom.
class WordsView::WordArea : public QWidget {
 public:
  explicit WordArea(WordsView& v) : QWidget(&v), v_(v) {
    setFixedSize(static_cast<int>(std::ceil(v.style_.width)),
                 static_cast<int>(std::ceil(v.style_.lines * v.style_.lineH)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter out(this);
    if (!v_.blurred()) {
      paintLines(out);
      return;
    }
    // Blurred: drawn into an image first, with room for the blur to spread.
    const qreal dpr = devicePixelRatioF();
    QImage img((size() * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      paintLines(p);
    }
    blur(img, kBlurRadius);
    out.drawImage(QPointF(0, 0), img);
  }

 private:
  void paintLines(QPainter& p) {
    const WordStyle& s = v_.style_;
    const double scroll = v_.scroll_.value();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    const QFont font = s.font();
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double baseline = (s.lineH - fm.ascent() - fm.descent()) / 2 + fm.ascent();
    const double underlineY = baseline + std::max(1.0, fm.underlinePos());
    const double underlineW = std::max(1.0, fm.lineWidth());

    const int count = static_cast<int>(v_.layout_.lines.size());
    const int from = std::max(0, static_cast<int>(std::floor(scroll)) - 1);
    const int to = std::min(count, static_cast<int>(std::ceil(scroll)) + s.lines + 1);
    for (int i = from; i < to; ++i) {
      const double pos = i - scroll;
      double opacity = 1;
      if (pos < 0) opacity = 1 + pos;
      else if (pos > s.lines - 1) opacity = 1 - (pos - (s.lines - 1));
      if (opacity <= 0) continue;
      p.setOpacity(std::min(1.0, opacity));
      const double top = pos * s.lineH;
      const StyledLine line = v_.lineText(v_.layout_.lines[i]);
      for (size_t j = 0; j < line.size(); ++j) {
        const StyledChar& c = line[j];
        const double x = j * v_.cellWidth_;
        if (c.underline)
          p.fillRect(QRectF(x, top + underlineY, v_.cellWidth_, underlineW),
                     underlineColor());
        if (!c.color.isValid()) continue;
        p.setPen(c.color);
        p.drawText(QPointF(x, top + baseline), c.text);
      }
    }
  }

  WordsView& v_;
};

// 3 points high: a faint capsule, and over its leading part the accent
// capsule for the time gone.
class WordsView::ProgressBar : public QWidget {
 public:
  explicit ProgressBar(WordsView& v) : QWidget(&v), v_(v) { setFixedHeight(3); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    QPainterPath track;
    track.addRoundedRect(QRectF(0, 0, w, h), h / 2, h / 2);
    p.fillPath(track, QColor::fromRgbF(1, 1, 1, 0.06f));
    const double filled = w * v_.progressFraction();
    if (filled <= 0) return;
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, filled, h), std::min(h, filled) / 2, h / 2);
    p.fillPath(bar, theme::accent());
  }

 private:
  WordsView& v_;
};

// "click to focus" with a pointer-and-click icon, centred over the words.
class WordsView::FocusPrompt : public QWidget {
 public:
  explicit FocusPrompt(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  static QString text() { return QStringLiteral("click to focus"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = theme::font(13, QFont::Normal, true);
    const QFontMetricsF fm(font);
    const double iconW = 12, gap = 6;
    const double total = iconW + gap + fm.horizontalAdvance(text());
    const double x0 = (width() - total) / 2;
    const double cy = height() / 2.0;
    // The arrow pointer with two short click rays at its tip.
    p.save();
    p.translate(x0 + 2, cy - 7);
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 12);
    arrow.lineTo(3, 9);
    arrow.lineTo(5.5, 14);
    arrow.lineTo(7.5, 13);
    arrow.lineTo(5, 8.5);
    arrow.lineTo(9, 8.5);
    arrow.closeSubpath();
    p.setPen(QPen(theme::secondaryText(), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.drawLine(QPointF(-2, -2), QPointF(-3.5, -3.5));
    p.drawLine(QPointF(2.5, -2.5), QPointF(3.5, -4.5));
    p.restore();
    p.setFont(font);
    p.setPen(theme::secondaryText());
    p.drawText(QPointF(x0 + iconW + gap, cy + (fm.ascent() - fm.descent()) / 2), text());
  }
};

namespace {

constexpr int kCaretOverhang = 1;  // points left of the first cell

}  // namespace

WordsView::WordsView(TypingTest& t, bool focused, const WordStyle& style,
                     QWidget* parent)
    : QWidget(parent),
      t_(t),
      style_(style),
      cellWidth_(style.cellWidth()),
      focused_(focused),
      hintOpacity_(1.0) {
  auto* column = new QVBoxLayout(this);
  // The caret stands one point left of the first cell: the view keeps that
  // point, so a caret at column 0 is not cut by the view's own edge.
  column->setContentsMargins(kCaretOverhang, 0, 0, 0);
  column->setSpacing(14);
  column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  area_ = new WordArea(*this);
  column->addWidget(area_, 0, Qt::AlignLeft);
  // The caret lies over the word area, not in it: the area clips, and the
  // caret starts one point left of the first cell.
  caret_ = new Caret(!t_.running(), style_.caretHeight(), this);
  prompt_ = new FocusPrompt(this);

  if (!style_.mini) {
    hint_ = new QLabel(this);
    hint_->setFont(theme::font(11, QFont::Normal, true));
    column->addWidget(hint_);
    progress_ = new ProgressBar(*this);
    progress_->setFixedWidth(area_->width());
    column->addWidget(progress_, 0, Qt::AlignLeft);
    connect(&hintOpacity_, &AnimatedValue::changed, this, [this] {
      QColor c = theme::tertiaryText();
      c.setAlphaF(c.alphaF() * static_cast<float>(hintOpacity_.value()));
      QPalette pal = hint_->palette();
      pal.setColor(QPalette::WindowText, c);
      hint_->setPalette(pal);
    });
  }

  connect(&scroll_, &AnimatedValue::changed, area_, qOverload<>(&QWidget::update));
  connect(&caretX_, &AnimatedValue::changed, this, &WordsView::placeCaret);
  connect(&caretY_, &AnimatedValue::changed, this, &WordsView::placeCaret);
  // The layout places the area once the view is shown: the caret follows it.
  area_->installEventFilter(this);
  connect(&t_, &TypingTest::changed, this, &WordsView::refresh);
  refresh();
  // The first render places everything without motion.
  scroll_.set(visible_.first);
  const QPointF at = caretPosition(layout_, visible_.first, style_, cellWidth_);
  caretX_.set(at.x());
  caretY_.set(at.y());
  hintOpacity_.set(1);
}

void WordsView::placeCaret() {
  caret_->setPosition(QPointF(area_->pos()) + QPointF(caretX_.value(), caretY_.value()));
}

bool WordsView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Move) {
    placeCaret();
    prompt_->setGeometry(area_->geometry());
  }
  return false;
}

WordsLayout WordsView::layout() const {
  return layoutWords(t_.words(), t_.typed(), maxChars(style_.width, cellWidth_));
}

StyledLine WordsView::lineText(const std::vector<int>& line) const {
  return ::lineText(line, t_.words(), t_.typed());
}

void WordsView::setFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  refresh();
}

QRect WordsView::wordArea() const { return area_->geometry(); }

QString WordsView::hintText() const { return hint_ ? hint_->text() : QString(); }
bool WordsView::progressShown() const { return progress_ && !progress_->isHidden(); }

double WordsView::progressFraction() const {
  if (t_.duration() <= 0) return 0;
  return std::clamp(t_.elapsed() / static_cast<double>(t_.duration()), 0.0, 1.0);
}

bool WordsView::blurred() const { return !focused_; }
bool WordsView::clickToFocusShown() const { return !prompt_->isHidden(); }

void WordsView::refresh() {
  layout_ = layout();
  const VisibleLines v = visibleLines(layout_, style_.lines);
  if (v.first != visible_.first) scroll_.animateTo(v.first, motion::easeOut(0.2));
  visible_ = v;

  const int key = layout_.col * 1000 + (layout_.line - visible_.first);
  if (key != caretKey_) {
    caretKey_ = key;
    const QPointF at = caretPosition(layout_, visible_.first, style_, cellWidth_);
    caretX_.animateTo(at.x(), motion::easeOut(0.09));
    caretY_.animateTo(at.y(), motion::easeOut(0.09));
  }
  caret_->setBlink(!t_.running());
  caret_->setVisible(focused_);

  prompt_->setGeometry(area_->geometry());
  prompt_->setVisible(!focused_);
  prompt_->raise();

  if (hint_) {
    const QString text = t_.start() ? QStringLiteral(" ") : kStartHint;
    if (hint_->text() != text) {
      hint_->setText(text);
      hintOpacity_.set(0);
      hintOpacity_.animateTo(1, motion::easeOut(0.35));
    }
    progress_->setVisible(t_.running());
    progress_->update();
  }
  area_->update();
}
