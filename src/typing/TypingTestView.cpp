/*
 * Builds and drives the speed-test window: a fixed-size column of header, middle area and footer
 * hint row, brought up to date by refresh whenever the TypingTest emits changed. refresh sets the
 * header texts, picker and best badge, then refreshMiddle swaps between a WordsView and a
 * ResultsView, and refreshFooter rebuilds the key hints only when the finished state flips. Two
 * AnimatedValues carry the transitions: runningness_ slides and cross-fades the idle and running
 * headers through layoutHeader, and middleFade_ drives an Entering effect on new middle content
 * and a Leaving snapshot of the old one, both removed when it finishes. Key presses go straight to
 * TypingTest::handle from event, while an application-wide event filter lays out the header on
 * resize and takes the focus back on clicks.
 */
#include "typing/TypingTestView.h"

#include "platform/Theme.h"
#include "typing/ResultsView.h"
#include "typing/TestKeys.h"
#include "typing/Label.h"
#include "typing/TestTexts.h"
#include "typing/TypingTest.h"
#include "typing/WordStyle.h"
#include "typing/WordsView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Fixed view size in points; the result screen's width is this minus the two 36-point side
// margins, 820 - 72 = 748.
constexpr int kWidth = 820;
constexpr int kHeight = 430;
constexpr int kHeaderH = 56;
constexpr int kMiddleH = 230;
// Test lengths in seconds; each value is also its button's id in picker_, so a duration selects
// its segment directly.
constexpr int64_t kLengths[] = {15, 30, 60, 120};

// A text that changes by rolling: the old text leaves vertically and fades
// while the new one comes in from the other side (from above when counting
// down). Driven by a spring of 0.5 s, damping 0.85.
class RollingText : public QObject {
 public:
  // Progress starts at 1, so a new roll draws only its current text with no outgoing one.
  RollingText(bool countsDown, QObject* parent)
      : QObject(parent), down_(countsDown), progress_(1.0) {}
  AnimatedValue& progress() { return progress_; }
  const QString& text() const { return text_; }

  // An unchanged text returns early so repeated refreshes do not restart the roll; otherwise the
  // outgoing text is kept in old_ and progress restarts from 0, or jumps to 1 when not animating.
  void setText(const QString& text, bool animate) {
    if (text == text_) return;
    old_ = text_;
    text_ = text;
    progress_.set(0);
    if (animate) progress_.animateTo(1, motion::spring(0.5, 0.85));
    else progress_.set(1);
  }

  // Draws at `baseline`, clipped to `clip` vertically by the caller.
  void paint(QPainter& p, QPointF baseline, double travel) const {
    // At progress k the old text is travel*k from the baseline at opacity 1-k, the new one
    // travel*(1-k) on the other side at opacity k; counting down with k = 0.25 and travel 10, the
    // old text is 2.5 below and the new one 7.5 above.
    const double k = progress_.value();
    const double dir = down_ ? 1 : -1;  // old text moves down when counting down
    const double opacity = p.opacity();
    if (k < 1 && !old_.isEmpty()) {
      p.setOpacity(opacity * std::clamp(1 - k, 0.0, 1.0));
      p.drawText(baseline + QPointF(0, dir * travel * k), old_);
    }
    // Opacities are clamped to 0..1 and multiplied by the painter's own opacity, which is put back
    // afterwards so the caller's later drawing is unaffected.
    p.setOpacity(opacity * std::clamp(k, 0.0, 1.0));
    p.drawText(baseline - QPointF(0, dir * travel * (1 - k)), text_);
    p.setOpacity(opacity);
  }

 private:
  bool down_;
  QString text_, old_;
  AnimatedValue progress_;
};

}  // namespace

// The countdown, live speed and live accuracy on one text baseline, 22
// points apart; each value pair is its value and label 5 points apart.
class TypingTestView::RunningHeader : public QWidget {
 public:
  explicit RunningHeader(QWidget* parent)
      : QWidget(parent),
        countdown_(true, this),
        speed_(false, this),
        accuracy_(false, this) {
    // Every step of any roll repaints the whole header, so the three rolls animate without a timer
    // of their own.
    for (RollingText* r : {&countdown_, &speed_, &accuracy_})
      connect(&r->progress(), &AnimatedValue::changed, this,
              qOverload<>(&QWidget::update));
  }

  void set(const QString& countdown, const QString& speed, const QString& acc,
           bool animate) {
    countdown_.setText(countdown, animate);
    speed_.setText(speed, animate);
    accuracy_.setText(acc, animate);
  }
  QString countdown() const { return countdown_.text(); }
  QString speed() const { return speed_.text(); }
  QString accuracy() const { return accuracy_.text(); }
  // Ends every roll at once, leaving only the new texts visible.
  void settle() {
    for (RollingText* r : {&countdown_, &speed_, &accuracy_}) r->progress().set(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    const QFont big = theme::font(44, QFont::DemiBold);
    const QFont value = theme::font(22, QFont::Light);
    const QFont small = theme::font(10, QFont::Normal, true);
    const QFontMetricsF bm(big), vm(value), sm(small);
    // Centres the big font's line box vertically; all three values share this baseline.
    const double baseline = (height() - bm.height()) / 2 + bm.ascent();
    double x = 0;
    p.setFont(big);
    p.setPen(theme::accent());
    countdown_.paint(p, {x, baseline}, bm.ascent() * 0.6);
    // x moves by the width of the current text, not the old one, so the values to the right shift
    // as soon as the countdown text changes.
    x += bm.horizontalAdvance(countdown_.text()) + 22;
    // Draws one value in the light font and its caption 5 points after it, then leaves x 22 points
    // past the caption for the next pair.
    auto pair = [&](const RollingText& v, const QString& caption) {
      p.setFont(value);
      p.setPen(theme::text());
      v.paint(p, {x, baseline}, vm.ascent() * 0.6);
      x += vm.horizontalAdvance(v.text()) + 5;
      p.setFont(small);
      p.setPen(theme::secondaryText());
      p.drawText(QPointF(x, baseline), caption);
      x += sm.horizontalAdvance(caption) + 22;
    };
    pair(speed_, QStringLiteral("wpm"));
    pair(accuracy_, QStringLiteral("acc"));
  }

 private:
  RollingText countdown_, speed_, accuracy_;
};

// The middle area's new content while it comes in: faded, and scaled about
// its centre from `fromScale` to 1.
class TypingTestView::Entering : public QGraphicsEffect {
 public:
  Entering(double fromScale, QObject* parent)
      : QGraphicsEffect(parent), fromScale_(fromScale) {}
  // update() asks the effect to redraw, so each animation step shows at once.
  void setProgress(double p) {
    progress_ = p;
    update();
  }

 protected:
  void draw(QPainter* painter) override {
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset);
    // Scale is interpolated linearly: fromScale 0.97 at progress 0.5 gives 0.985; with fromScale 1
    // it stays 1 and only the opacity changes.
    const double s = fromScale_ + (1 - fromScale_) * progress_;
    const QPointF centre = QRectF(offset, pm.deviceIndependentSize()).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(std::clamp(progress_, 0.0, 1.0));
    painter->translate(centre);
    painter->scale(s, s);
    painter->translate(-centre);
    painter->drawPixmap(offset, pm);
    painter->restore();
  }

 private:
  double fromScale_;
  double progress_ = 0;
};

// The picture of the middle area's previous content while it goes.
class TypingTestView::Leaving : public QWidget {
 public:
  Leaving(QPixmap picture, bool shrinks, QWidget* parent)
      : QWidget(parent), picture_(std::move(picture)), shrinks_(shrinks) {
    // The snapshot sits above the new content, so it lets mouse presses pass through to what is
    // underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(1 - progress_);
    if (shrinks_) {
      // At full progress the picture is drawn at 0.97 of its size about its centre, and fully
      // transparent.
      const double s = 1 - 0.03 * progress_;
      p.translate(width() / 2.0, height() / 2.0);
      p.scale(s, s);
      p.translate(-width() / 2.0, -height() / 2.0);
    }
    // The picture is stretched to this widget's rectangle, which refreshMiddle sets to the old
    // content's geometry.
    p.drawPixmap(rect(), picture_);
  }

 private:
  QPixmap picture_;
  bool shrinks_;
  double progress_ = 0;
};

TypingTestView::TypingTestView(TypingTest& t, const Store& store, QWidget* parent)
    : QWidget(parent), t_(t), store_(store), runningness_(0), middleFade_(1) {
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme::windowBackground());
  setPalette(pal);
  // Strong focus lets the view take the keyboard by click and by Tab; key handling needs it to
  // hold the focus.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_MacShowFocusRect, false);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(36, 30, 36, 22);
  column->setSpacing(0);

  // Header: the two headers share one place; the badge sits at the end.
  auto* header = new QWidget(this);
  header->setFixedHeight(kHeaderH);
  auto* hrow = new QHBoxLayout(header);
  hrow->setContentsMargins(0, 0, 0, 0);
  // Both header forms are children of this box placed by hand in layoutHeader rather than by a
  // layout, so they can overlap and slide.
  headerBox_ = new QWidget(header);
  hrow->addWidget(headerBox_, 1);
  running_ = new RunningHeader(headerBox_);
  runningFade_ = new QGraphicsOpacityEffect(running_);
  running_->setGraphicsEffect(runningFade_);

  idle_ = new QWidget(headerBox_);
  auto* irow = new QHBoxLayout(idle_);
  irow->setContentsMargins(0, 0, 0, 0);
  irow->setSpacing(14);
  irow->addWidget(label(QStringLiteral("Speed Test"), theme::font(theme::TextRole::headline),
                        theme::text()), 0, Qt::AlignVCenter);
  auto* segments = new QWidget(idle_);
  segments->setObjectName(QStringLiteral("picker"));
  auto* srow = new QHBoxLayout(segments);
  srow->setContentsMargins(0, 0, 0, 0);
  srow->setSpacing(0);
  picker_ = new QButtonGroup(this);
  picker_->setExclusive(true);
  for (size_t i = 0; i < std::size(kLengths); ++i) {
    auto* b = new QPushButton(QStringLiteral("%1s").arg(kLengths[i]), segments);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(theme::font(12));
    // Only the first and last segments get rounded outer corners, so the buttons read as one
    // joined control.
    const char* radius = i == 0 ? "border-top-left-radius:6px;border-bottom-left-radius:6px;"
                         : i + 1 == std::size(kLengths)
                             ? "border-top-right-radius:6px;border-bottom-right-radius:6px;"
                             : "";
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:rgba(255,255,255,18);color:#f2f2f2;"
                       "border:none;padding:3px 12px;%1}"
                       "QPushButton:checked{background:rgba(255,255,255,64);}")
            .arg(QLatin1String(radius)));
    picker_->addButton(b, static_cast<int>(kLengths[i]));
    srow->addWidget(b);
  }
  irow->addWidget(segments, 0, Qt::AlignVCenter);
  irow->addStretch(1);
  idleFade_ = new QGraphicsOpacityEffect(idle_);
  idle_->setGraphicsEffect(idleFade_);
  // The id check means that refresh checking the segment for the current duration does not call
  // setDuration again; only a user's choice of another length does.
  connect(picker_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on && id != t_.duration()) t_.setDuration(id);
  });

  badge_ = new QWidget(header);
  auto* bcol = new QVBoxLayout(badge_);
  bcol->setContentsMargins(0, 0, 0, 0);
  bcol->setSpacing(2);
  badgeSpeed_ = label(QString(), theme::font(22, QFont::Light), theme::text(), badge_);
  badgeCaption_ = label(QString(), theme::font(10, QFont::Normal, true),
                        theme::secondaryText(), badge_);
  bcol->addWidget(badgeSpeed_, 0, Qt::AlignRight);
  bcol->addWidget(badgeCaption_, 0, Qt::AlignRight);
  hrow->addWidget(badge_, 0, Qt::AlignVCenter);
  column->addWidget(header);

  // The two expanding spacers share the spare height, keeping the middle area centred between
  // header and footer.
  column->addSpacerItem(new QSpacerItem(0, 18, QSizePolicy::Minimum, QSizePolicy::Expanding));
  middle_ = new QWidget(this);
  middle_->setFixedHeight(kMiddleH);
  auto* mv = new QVBoxLayout(middle_);
  mv->setContentsMargins(0, 0, 0, 0);
  mv->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  column->addWidget(middle_);
  column->addSpacerItem(new QSpacerItem(0, 18, QSizePolicy::Minimum, QSizePolicy::Expanding));

  auto* footer = new QWidget(this);
  footer_ = new QHBoxLayout(footer);
  footer_->setContentsMargins(0, 0, 0, 0);
  footer_->setSpacing(18);
  column->addWidget(footer);

  // The header row moves between its two forms with a spring.
  connect(&runningness_, &AnimatedValue::changed, this, &TypingTestView::layoutHeader);
  // One animated value feeds both the entering effect and the leaving picture, so the two fades
  // always stay in step.
  connect(&middleFade_, &AnimatedValue::changed, this, [this] {
    if (middleEffect_) middleEffect_->setProgress(middleFade_.value());
    if (leaving_) leaving_->setProgress(middleFade_.value());
  });
  // The fade's effect goes once the content is in, so nothing renders
  // through it afterwards.
  connect(&middleFade_, &AnimatedValue::finished, this, [this] {
    // Replacing the effect with nullptr deletes it, which also clears the middleEffect_ guarded
    // pointer.
    if (middleEffect_) static_cast<QWidget*>(middleEffect_->parent())->setGraphicsEffect(nullptr);
    delete leaving_;
  });
  connect(&t_, &TypingTest::changed, this, &TypingTestView::refresh);
  // An application-wide filter is needed to see resizes of headerBox_ and clicks on any child
  // widget.
  qApp->installEventFilter(this);
  refresh();
  // Snaps the header to the current state after the first refresh, so a newly built view shows no
  // transition.
  runningness_.set(t_.running() ? 1 : 0);
  running_->settle();
}

// The filter is on the application object, so it must be removed when the view is destroyed.
TypingTestView::~TypingTestView() { qApp->removeEventFilter(this); }

void TypingTestView::refresh() {
  // Header.
  const bool running = t_.running();
  // An animation starts only when the target changes, so refreshes during a test do not restart
  // the spring.
  if (runningness_.target() != (running ? 1 : 0))
    runningness_.animateTo(running ? 1 : 0, motion::spring(0.35, 1));
  // Values roll only while the view is visible; otherwise they are set at once.
  running_->set(QString::number(t_.remaining()), QString::number(testtexts::whole(t_.wpm())),
                QString::number(t_.liveAccuracy()) + QLatin1Char('%'), isVisible());
  // A stored length outside int must not select the segment it wraps to.
  const bool listed = std::find(std::begin(kLengths), std::end(kLengths), t_.duration()) !=
                      std::end(kLengths);
  // The segment for the current duration is checked only if it is not already, so no toggle signal
  // is sent for nothing.
  if (QAbstractButton* b = listed ? picker_->button(static_cast<int>(t_.duration())) : nullptr)
    if (!b->isChecked()) b->setChecked(true);
  if (!listed && picker_->checkedButton()) {
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted briefly to
    // leave no segment selected.
    picker_->setExclusive(false);
    picker_->checkedButton()->setChecked(false);
    picker_->setExclusive(true);
  }
  const std::optional<TestResult> best = t_.best(t_.duration());
  // With no best result for this length the badge is hidden, and its labels keep their old texts.
  badge_->setVisible(best.has_value());
  if (best) {
    badgeSpeed_->setText(QString::number(testtexts::whole(best->wpm)));
    badgeCaption_->setText(testtexts::bestCaption(t_.duration()));
  }
  refreshMiddle();
  refreshFooter();
}

// The running header comes in from the top edge and fades in; the idle one
// fades.
void TypingTestView::layoutHeader() {
  // With k = 0.5 and a 56-point box, the running header sits 28 points above its place and both
  // forms are at half opacity.
  const double k = runningness_.value();
  const int h = headerBox_->height();
  running_->setGeometry(0, static_cast<int>(std::round(-(1 - k) * h)),
                        headerBox_->width(), h);
  idle_->setGeometry(0, 0, headerBox_->width(), h);
  runningFade_->setOpacity(std::clamp(k, 0.0, 1.0));
  idleFade_->setOpacity(std::clamp(1 - k, 0.0, 1.0));
  // Each form is hidden near its end, so the invisible one neither paints nor takes mouse presses.
  running_->setVisible(k > 0.001);
  idle_->setVisible(k < 0.999);
}

void TypingTestView::refreshMiddle() {
  // The results view is kept while it shows the same result id; the words view is kept as long as
  // one exists.
  const bool showResults = t_.finished() && t_.last().has_value();
  const bool same = showResults ? (results_ && resultId_ == t_.last()->id)
                                : (words_ != nullptr);
  if (same) return;
  const motion::Timing timing = motion::timingOf(t_.animation());
  // The outgoing content leaves as a picture that fades (a result screen
  // also shrinks to 0.97 about its centre).
  delete leaving_;
  QWidget* old = words_ ? static_cast<QWidget*>(words_) : results_;
  // A snapshot is made only when the transition has a duration and the view is on screen; the
  // result screen's snapshot also shrinks.
  if (old && timing.seconds > 0 && isVisible()) {
    leaving_ = new Leaving(old->grab(), old == results_, middle_);
    leaving_->setGeometry(old->geometry());
    leaving_->show();
  }
  // Both old views are deleted; their guarded pointers become null, so only the view built below
  // remains.
  delete words_;
  delete results_;
  QWidget* content;
  if (showResults) {
    resultId_ = t_.last()->id;
    results_ = new ResultsView(t_, *t_.last(), store_, middle_);
    results_->setFixedWidth(kWidth - 72);
    content = results_;
  } else {
    // The words view is given the current focus state, so it starts blurred if the view does not
    // hold the focus.
    words_ = new WordsView(t_, focused_, WordStyle::window(), middle_);
    content = words_;
  }
  middle_->layout()->addWidget(content);
  // With a zero duration the new content appears at once, with no effect.
  if (timing.seconds > 0) {
    // A result screen grows from 0.97; words only fade in.
    middleEffect_ = new Entering(showResults ? 0.97 : 1.0, content);
    content->setGraphicsEffect(middleEffect_);
    middleFade_.set(0);
    middleFade_.animateTo(1, timing);
  }
  content->show();
  // The leaving picture is raised so it fades out above the new content.
  if (leaving_) leaving_->raise();
}

void TypingTestView::refreshFooter() {
  const bool finished = t_.finished();
  // The hints are rebuilt only on the first call or when the finished state flips.
  if (footer_->count() > 0 && finishedHints_ == finished) return;
  finishedHints_ = finished;
  // Each layout item is removed and its widget deleted; the trailing stretch has no widget.
  while (QLayoutItem* item = footer_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const testtexts::KeyHint& h : testtexts::keyHints(finished)) {
    auto* hint = new QWidget();
    hint->setObjectName(QStringLiteral("hint"));
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel* key = label(h.key, theme::font(10, QFont::Medium, true), theme::text());
    key->setObjectName(QStringLiteral("hintKey"));
    key->setStyleSheet(QStringLiteral(
        "background:rgba(255,255,255,20);border-radius:4px;padding:2px 6px;"));
    row->addWidget(key, 0, Qt::AlignVCenter);
    row->addWidget(label(h.label, theme::font(10, QFont::Normal, true), theme::tertiaryText()),
                   0, Qt::AlignVCenter);
    footer_->addWidget(hint, 0, Qt::AlignVCenter);
  }
  footer_->addStretch(1);
}

void TypingTestView::setFocusedState(bool focused) {
  // Nothing is passed on when the state has not changed.
  if (focused_ == focused) return;
  focused_ = focused;
  if (words_) words_->setFocused(focused);
}

bool TypingTestView::event(QEvent* e) {
  // Every key press, Tab included (before Qt's focus chain sees it), goes to
  // the test's handler; what it ignores travels on.
  if (e->type() == QEvent::KeyRelease) held_.release(*static_cast<QKeyEvent*>(e));
  // Losing the focus or hiding clears the held keys, since their releases may never reach this
  // view.
  if (e->type() == QEvent::FocusOut || e->type() == QEvent::Hide) held_.clear();
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // The close callback lets the test's handling close the window.
    const KeyResult r =
        t_.handle(keyPressFromEvent(*ke, held_.press(*ke)), [this] { window()->close(); });
    if (r == KeyResult::handled) {
      ke->accept();
      return true;
    }
    // An ignored press returns false and is passed on to the parent as usual.
    ke->ignore();
    return false;
  }
  return QWidget::event(e);
}

bool TypingTestView::eventFilter(QObject* watched, QEvent* e) {
  if (watched == headerBox_ && e->type() == QEvent::Resize) layoutHeader();
  // A click anywhere in the view gives it the focus back.
  if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    // Only presses on this view or its descendants take the focus; the filter never consumes an
    // event.
    if (w == this || isAncestorOf(w)) setFocus(Qt::MouseFocusReason);
  }
  return false;
}

void TypingTestView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous shows come from the window system; only an explicit show restarts the test.
  if (e->spontaneous()) return;
  t_.restart();
  // The focus is set through the event queue, after the show has been handled.
  QMetaObject::invokeMethod(this, [this] { setFocus(Qt::OtherFocusReason); },
                            Qt::QueuedConnection);
}

void TypingTestView::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // As with showing, only an explicit hide restarts the test.
  if (e->spontaneous()) return;
  t_.restart();
}

void TypingTestView::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  setFocusedState(true);
}

void TypingTestView::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  setFocusedState(false);
}

// Brings the header, both middle fades and the results view to their end states at once, as the
// finished handler would.
void TypingTestView::settle() {
  runningness_.set(runningness_.target());
  running_->settle();
  middleFade_.set(1);
  delete leaving_;
  if (middleEffect_) static_cast<QWidget*>(middleEffect_->parent())->setGraphicsEffect(nullptr);
  if (results_) results_->settle();
}

bool TypingTestView::runningHeaderShown() const { return runningness_.target() == 1; }
QString TypingTestView::countdownText() const { return running_->countdown(); }
QString TypingTestView::speedText() const { return running_->speed(); }
QString TypingTestView::accuracyText() const { return running_->accuracy(); }

std::optional<int64_t> TypingTestView::pickerValue() const {
  const int id = picker_->checkedId();
  // checkedId is -1 when no segment is selected, as for a length that is not listed.
  if (id < 0) return std::nullopt;
  return id;
}

bool TypingTestView::badgeShown() const { return !badge_->isHidden(); }
QString TypingTestView::badgeSpeedText() const { return badgeSpeed_->text(); }
QString TypingTestView::badgeCaptionText() const { return badgeCaption_->text(); }

QStringList TypingTestView::hintKeys() const {
  QStringList keys;
  // Hint keys are found by object name, in the order findChildren returns them.
  for (QLabel* l : findChildren<QLabel*>(QStringLiteral("hintKey"))) keys.append(l->text());
  return keys;
}
