/*
 * Implements the hot-key recorder: a chip, a remove button and a warning note in one row. refresh
 * redraws all three from the hot key's state and recording_. start unregisters the hot key and
 * installs an application-wide event filter, and eventFilter routes key presses to handle. handle
 * turns a press into cancel, remove or a new shortcut and then calls stop, which removes the
 * filter and registers the hot key again. stop also runs on hide and destruction, and HotKey's
 * signals call refresh so the chip follows changes made elsewhere.
 */
#include "typing/ShortcutRecorder.h"

#include "platform/Theme.h"
#include "typing/HotKey.h"
#include "typing/Shortcut.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

void requireMainThread() {
  // handle aborts the program when it is called from any thread other than the application's.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) std::abort();
}

// Pressing Control before T first delivers a press of Control alone. Returning here keeps that
// press from beeping.
bool isModifierOnly(int key) {
  switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta: case Qt::Key_Alt:
    case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_Hyper_L: case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

// Compared with the virtual key codes that keyDownFromEvent produces.
constexpr int64_t kEscape = 53;
constexpr int64_t kDelete = 51;

// The note of a shortcut the desktop refused: a warning, not an error.
const QColor kWarning(0xFF, 0x9F, 0x0A);

}  // namespace

// The chip: its text on a rounded rectangle (radius 9) of white at 5 %, with
// a 1-point border inside it; padding 10 × 6, at least 120 wide.
class ShortcutRecorder::Chip : public QAbstractButton {
 public:
  explicit Chip(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }
  void set(const QString& text, const QFont& font, const QColor& color, const QColor& border) {
    setText(text);
    font_ = font;
    color_ = color;
    border_ = border;
    // The text and font determine sizeHint, so the layout must ask for it again.
    updateGeometry();
    update();
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font_);
    // 20 is the 10-point padding on each side and 12 the 6-point padding above and below. Any text
    // narrower than 100 gets the minimum width of 120.
    const double w = std::max(120.0, fm.horizontalAdvance(text()) + 20);
    return QSize(int(std::ceil(w)), int(std::ceil(fm.height() + 12)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Insetting by half a point keeps the 1-point border inside the widget and on whole pixels.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.05f));
    p.strokePath(shape, QPen(border_, 1));
    p.setFont(font_);
    p.setPen(color_);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  QFont font_;
  QColor color_;
  QColor border_;
};

// A filled circle with a cross cut out of it, in the tertiary style.
class ShortcutRecorder::RemoveButton : public QAbstractButton {
 public:
  explicit RemoveButton(QWidget* parent) : QAbstractButton(parent) {
    setToolTip(QStringLiteral("Remove shortcut"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(16, 16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath circle;
    circle.addEllipse(r);
    QPainterPath cross;
    const QPointF c = r.center();
    // The circle is 14 wide after the 1-point inset, so each arm reaches 2.52 from the centre.
    // Subtracting the stroked lines cuts the cross out, and the background shows through it.
    const double d = r.width() * 0.18;
    QPainterPathStroker stroker;
    stroker.setWidth(1.6);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath lines;
    lines.moveTo(c + QPointF(-d, -d));
    lines.lineTo(c + QPointF(d, d));
    lines.moveTo(c + QPointF(d, -d));
    lines.lineTo(c + QPointF(-d, d));
    p.fillPath(circle.subtracted(stroker.createStroke(lines)), theme::tertiaryText());
  }
};

ShortcutRecorder::ShortcutRecorder(HotKey& hk, QWidget* parent)
    : QWidget(parent), hk_(hk), chip_(new Chip(this)), remove_(new RemoveButton(this)),
      note_(new QLabel(QStringLiteral("Not active: already in use"), this)) {
  note_->setFont(theme::font(theme::TextRole::callout));
  QPalette warning = note_->palette();
  warning.setColor(QPalette::WindowText, kWarning);
  note_->setPalette(warning);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(chip_, 0, Qt::AlignVCenter);
  row->addWidget(remove_, 0, Qt::AlignVCenter);
  row->addWidget(note_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  connect(chip_, &QAbstractButton::clicked, this, &ShortcutRecorder::toggle);
  // Only the shortcut is cleared here; the chip and buttons update through the shortcutChanged
  // connection.
  connect(remove_, &QAbstractButton::clicked, this, [this] { hk_.setShortcut(std::nullopt); });
  connect(&hk_, &HotKey::shortcutChanged, this, &ShortcutRecorder::refresh);
  connect(&hk_, &HotKey::refusedChanged, this, &ShortcutRecorder::refresh);
  refresh();
}

// Removes the application-wide filter and restores the hot key if the control is destroyed while
// recording.
ShortcutRecorder::~ShortcutRecorder() { stop(); }

void ShortcutRecorder::toggle() {
  if (recording_) stop();
  else start();
}

void ShortcutRecorder::start() {
  recording_ = true;
  // Unregistering lets the current combination reach the filter instead of triggering the hot key.
  hk_.unregisterKey();
  // The monitoring_ guard keeps a second start from installing the filter twice.
  if (!monitoring_) {
    qApp->installEventFilter(this);
    monitoring_ = true;
  }
  refresh();
}

void ShortcutRecorder::stop() {
  // The filter is removed even when not recording. The early return then keeps an idle stop from
  // registering the key or redrawing.
  if (monitoring_) {
    qApp->removeEventFilter(this);
    monitoring_ = false;
  }
  if (!recording_) return;
  recording_ = false;
  hk_.registerKey();
  refresh();
}

void ShortcutRecorder::handle(const QKeyEvent& event) {
  requireMainThread();
  if (isModifierOnly(event.key())) return;
  const KeyDown k = keyDownFromEvent(event);
  // Escape and Delete are tested before the modifier rule, so they act with or without modifiers.
  // A key without a code matches neither.
  if (k.code == kEscape) {
    stop();
    return;
  }
  if (k.code == kDelete) {
    hk_.setShortcut(std::nullopt);
    stop();
    return;
  }
  const std::optional<Shortcut> s =
      k.code ? Shortcut::fromKeyDown(*k.code, k.flags, k.chars) : std::nullopt;
  if (!s) {
    QApplication::beep();
    return;
  }
  // The new shortcut is set before stop, so the registerKey call in stop registers the new one.
  hk_.setShortcut(s);
  stop();
}

// The local monitor: while recording, every key press of the application
// comes here before any widget or shortcut sees it, and goes no further.
bool ShortcutRecorder::eventFilter(QObject*, QEvent* event) {
  // When idle the filter passes every event on unchanged.
  if (!recording_) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // no application shortcut fires; the press comes next
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    handle(*static_cast<QKeyEvent*>(event));
    return true;
  }
  // Events other than key presses, such as key releases, still reach their widgets.
  return false;
}

void ShortcutRecorder::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  stop();
}

void ShortcutRecorder::refresh() {
  if (recording_) {
    chip_->set(QStringLiteral("press keys…"), theme::font(11, QFont::Normal, true),
               theme::accent(), theme::accent());
  } else if (hk_.shortcut()) {
    chip_->set(hk_.shortcut()->display(), theme::font(12, QFont::Medium), theme::text(),
               QColor::fromRgbF(1, 1, 1, 0.1f));
  } else {
    chip_->set(QStringLiteral("record shortcut"), theme::font(11, QFont::Normal, true),
               theme::secondaryText(), QColor::fromRgbF(1, 1, 1, 0.1f));
  }
  // The remove button and the note are both hidden while recording, so only the chip's prompt
  // shows.
  remove_->setVisible(hk_.shortcut().has_value() && !recording_);
  note_->setVisible(hk_.refused().has_value() && !recording_);
}

QString ShortcutRecorder::chipText() const { return chip_->text(); }
// isHidden, unlike isVisible, does not depend on whether the window itself is shown.
bool ShortcutRecorder::removeShown() const { return !remove_->isHidden(); }
QString ShortcutRecorder::noteShown() const { return note_->isHidden() ? QString() : note_->text(); }
QAbstractButton* ShortcutRecorder::chip() const { return chip_; }
QAbstractButton* ShortcutRecorder::removeButton() const { return remove_; }
