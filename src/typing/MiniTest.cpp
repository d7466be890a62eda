/*
 * Places, shows and closes the mini test panel. check() and hotKeyPressed() lead to show(), which
 * restarts the test, puts a new MiniTestView in the panel and runs the parallel slide and fade;
 * close() runs the fade-out, whose end hides the panel and restarts the test. The miniplace
 * functions turn the tray item's geometry and the screens into the panel's top-left corner by
 * mirroring Qt's y into a y-up frame and back. The panel is made on the first show and bound to
 * all three animations there; finishedChanged() arms a single-shot timer that closes the panel for
 * one finished result.
 */
#include "typing/MiniTest.h"

#include "typing/MiniPanel.h"
#include "typing/MiniTestView.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Aborts the process when called off the main thread, so misuse fails at once.
void requireMainThread() {
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) std::abort();
}

// Core Animation's ease-out: cubic Bézier with control points (0, 0) and
// (0.58, 1).
QEasingCurve easeOut() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return c;
}

// Core Animation's default timing: (0.25, 0.1), (0.25, 1).
QEasingCurve defaultTiming() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
  return c;
}

}  // namespace

// ---- placement

namespace miniplace {

QPointF restingOrigin(std::optional<double> anchorX, const UpRect& vf) {
  // The default anchor puts the panel's centre 242 points left of the right edge; on a frame from
  // 0 to 1440 that is 1198, giving x = 968.
  const double anchor = anchorX ? *anchorX : vf.right() - kWidth / 2 - 12;
  double x = anchor - kWidth / 2;
  x = std::max(x, vf.left + 8);
  // Applied after the left clamp, so the right limit wins on a narrow frame. Example: anchor 1300
  // on a 1440 frame gives 1070, clamped to 1440 - 460 - 8 = 972.
  x = std::min(x, vf.right() - kWidth - 8);
  const double y = vf.top() - kHeight - 6;
  return {x, y};
}

// Qt's y grows downward from the top of the virtual desktop; the placement's
// grows upward. Mirroring at y = 0 maps one onto the other, both ways.
std::optional<QPoint> position(const QRect& item, const std::vector<Screen>& screens,
                               int mainScreen) {
  if (screens.empty()) return std::nullopt;
  const Screen* screen = nullptr;
  // There is no break, so the last listed screen that holds the item's centre is the one taken.
  if (item.isValid())
    for (const Screen& s : screens)
      if (s.geometry.contains(item.center())) screen = &s;
  if (!screen && mainScreen >= 0 && mainScreen < int(screens.size()))
    screen = &screens[size_t(mainScreen)];
  if (!screen) screen = &screens.front();

  const QRect a = screen->available;
  // The y-up bottom is the mirrored lower edge of the available area. Example: available y 25 and
  // height 875 give bottom -900 and top -25, origin y -127, and a returned top of -(-127 + 96) =
  // 31, which is 6 points under the available top.
  const UpRect vf{double(a.x()), -double(a.y() + a.height()), double(a.width()),
                  double(a.height())};
  std::optional<double> anchor;
  if (item.isValid()) anchor = item.x() + item.width() / 2.0;
  const QPointF o = restingOrigin(anchor, vf);
  return QPoint(int(std::lround(o.x())), int(std::lround(-(o.y() + kHeight))));
}

}  // namespace miniplace

// ---- controller

MiniTest::MiniTest(platform::Defaults& defaults, const platform::Clock& clock,
                   std::mt19937_64 random, TypingTest* refreshOnFinish, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      clock_(clock),
      autoOpen_(defaults.boolean(QStringLiteral("autoTestOn")).value_or(true)),
      threshold_(defaults.integer(QStringLiteral("autoTestWPM")).value_or(100)),
      test_(QStringLiteral("miniDuration"), 15, defaults, clock, std::move(random),
            refreshOnFinish),
      appActive_([] { return QApplication::activeWindow() != nullptr; }) {
  // Both show animations are children of the group, which owns them and runs them together.
  showOpacity_ = new QPropertyAnimation(&showAnim_);
  showOpacity_->setPropertyName("windowOpacity");
  showOpacity_->setEndValue(1.0);
  showSlide_ = new QPropertyAnimation(&showAnim_);
  showSlide_->setPropertyName("pos");
  for (QPropertyAnimation* a : {showOpacity_, showSlide_}) {
    a->setDuration(kShowMs);
    a->setEasingCurve(easeOut());
    showAnim_.addAnimation(a);
  }
  closeAnim_.setPropertyName("windowOpacity");
  closeAnim_.setEndValue(0.0);
  closeAnim_.setDuration(kCloseMs);
  closeAnim_.setEasingCurve(defaultTiming());
  // At the end of the fade-out the panel hides and the test restarts.
  connect(&closeAnim_, &QAbstractAnimation::finished, this, [this] {
    requireMainThread();
    panel_->hide();
    test_.restart();
  });

  autoClose_.setSingleShot(true);
  autoClose_.setInterval(kAutoCloseMs);
  connect(&autoClose_, &QTimer::timeout, this, [this] {
    // Closes only if the result that armed the timer is still the last one; a restart or a newer
    // finish changes that.
    if (test_.last() && test_.last()->id == autoCloseId_) close();
  });
  // Seeded with the test's current state, so finishedChanged() reacts only to a real change.
  seenFinished_ = test_.finished();
  connect(&test_, &TypingTest::finishedChanged, this, &MiniTest::finishedChanged);
}

MiniTest::~MiniTest() { delete panel_; }

MiniTest& MiniTest::shared() {
  static MiniTest* mini = new MiniTest(platform::Defaults::standard(), platform::Clock::system(),
                                       TypingTest::systemRandom(), &TypingTest::shared());
  return *mini;  // lives for the whole process
}

// Publishes before storing; an equal value is also published and stored.
void MiniTest::setAutoOpen(bool on) {
  autoOpen_ = on;
  emit autoOpenChanged();
  defaults_.setBool(QStringLiteral("autoTestOn"), on);
}

void MiniTest::setThreshold(int64_t wpm) {
  threshold_ = wpm;
  emit thresholdChanged();
  defaults_.setInteger(QStringLiteral("autoTestWPM"), wpm);
}

bool MiniTest::panelVisible() const { return panel_ && panel_->isVisible(); }

void MiniTest::check(double wpm) {
  requireMainThread();
  if (!autoOpen_) return;
  if (!(wpm >= static_cast<double>(threshold_))) return;  // NaN fails too
  if (panelVisible()) return;
  // With lastClosed_ at the lowest double, the difference is huge, so before any close this check
  // always passes.
  if (!(clock_.now() - lastClosed_ > kCoolDown)) return;
  // An unset appActive_ counts as not active.
  if (appActive_ && appActive_()) return;
  show(0.7);
}

std::optional<QPoint> MiniTest::position() const {
  std::vector<miniplace::Screen> screens;
  int main = -1;
  const QScreen* focused = QGuiApplication::focusWindow()
                               ? QGuiApplication::focusWindow()->screen()
                               : QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens()) {
    // Index of the focused window's screen, or else of the primary screen, in the list being
    // built; it stays -1 if neither is in the list.
    if (s == focused) main = int(screens.size());
    screens.push_back({s->geometry(), s->availableGeometry()});
  }
  // An unset statusItem_ gives an invalid rect, so the placement falls back to screens[main] and
  // the default anchor.
  return miniplace::position(statusItem_ ? statusItem_() : QRect(), screens, main);
}

void MiniTest::show(double grace) {
  requireMainThread();
  const std::optional<QPoint> at = position();
  if (!at) return;  // no screen to show the panel on
  grace_ = grace;
  // The restart comes before the new view is built, so the view starts on fresh words.
  test_.restart();
  if (!panel_) panel_ = makePanel();
  panel_->setContent(new MiniTestView(*this, test_));

  // A fade-out still running would hide the panel just shown.
  closeAnim_.stop();
  showAnim_.stop();
  const QPoint from(at->x(), at->y() - 10);  // 10 points higher
  panel_->move(from);
  // Opacity is 0 before show(), so the window never appears at full opacity ahead of the fade.
  panel_->setWindowOpacity(0);
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
  // filterKey() measures the grace from this time.
  shownAt_ = clock_.now();

  showOpacity_->setStartValue(0.0);
  showSlide_->setStartValue(from);
  showSlide_->setEndValue(*at);
  showAnim_.start();
}

void MiniTest::close() {
  requireMainThread();
  if (!panelVisible()) return;
  lastClosed_ = clock_.now();
  if (showAnim_.state() == QAbstractAnimation::Running) {
    showAnim_.stop();
    panel_->move(showSlide_->endValue().toPoint());  // the slide ends, the fade turns
  }
  closeAnim_.stop();
  // Starting from the current opacity means a close during the fade-in does not jump to full
  // opacity.
  closeAnim_.setStartValue(panel_->windowOpacity());
  closeAnim_.start();
}

void MiniTest::hotKeyPressed() {
  requireMainThread();
  if (panelVisible()) close();
  else show(0.15);
}

KeyResult MiniTest::filterKey(const KeyPress& press) {
  requireMainThread();
  const double elapsed = clock_.now() - shownAt_;
  // Example: after a hot-key show (grace 0.15 s), a press at 0.1 s is swallowed and one at 0.2 s
  // reaches the test.
  if (grace_ > elapsed) return KeyResult::handled;
  return test_.handle(press, [this] { close(); });
}

MiniPanel* MiniTest::makePanel() {
  auto* panel = new MiniPanel();
  // Bound once here; every later show reuses this panel.
  showOpacity_->setTargetObject(panel);
  showSlide_->setTargetObject(panel);
  closeAnim_.setTargetObject(panel);
  // Losing the keyboard focus fades the panel out.
  connect(panel, &MiniPanel::resignedKey, this, [this] {
    requireMainThread();
    close();
  });
  return panel;
}

// A test that has just finished closes the panel 4 s later, unless its
// result is no longer the last one by then (a restart clears it).
void MiniTest::finishedChanged() {
  // Repeated signals with an unchanged state are ignored.
  if (test_.finished() == seenFinished_) return;
  seenFinished_ = test_.finished();
  // A change back to unfinished leaves a pending timer running; the id check at timeout decides.
  if (!seenFinished_ || !test_.last()) return;
  autoCloseId_ = test_.last()->id;
  autoClose_.start();
}
