// MiniTest: the controller of the mini test panel — a short typing test in a
// small borderless panel that drops down just under the tray item. Holds the
// two settings of automatic opening ("autoTestOn", default true;
// "autoTestWPM", default 100 wpm), owns the panel's own TypingTest (length
// under "miniDuration", default 15 s), decides when to open by itself, places
// the panel, shows it with a slide and fade and closes it with a fade.
//
// States: no panel -> shown (first show) -> closing (fade of 0.15 s; still
// visible) -> hidden (panel hidden, test restarted) -> shown ... A show while
// shown starts a fresh test and slides in again; a show while closing stops
// the fade. Automatic opening waits more than 180 s after the start of any
// close. A finished test closes the panel 4 s later unless the test was
// restarted or finished again meanwhile.
//
// Times are seconds on the injected clock; the "distant past" is the lowest
// double, so every interval from it exceeds the cool-down. Main thread only.
#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "typing/TestKeys.h"
#include "typing/TypingTest.h"

#include <QObject>
#include <QParallelAnimationGroup>
#include <QPoint>
#include <QPointF>
#include <QPropertyAnimation>
#include <QRect>
#include <QTimer>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

class MiniPanel;

// Placement of the panel. The arithmetic below is in screen points with the
// y axis growing upward (origins are lower-left corners); Qt's y grows
// downward, and miniPanelPosition() converts once, both ways.
namespace miniplace {

constexpr double kWidth = 460;
constexpr double kHeight = 96;

// A rectangle in y-up coordinates.
struct UpRect {
  double left = 0, bottom = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double top() const { return bottom + height; }
};

// The panel's resting origin (lower-left) centred under `anchorX`, kept 8
// points inside the visible frame `vf` (the right limit wins on a frame
// narrower than 476), its top 6 points under vf's top. Without an anchor the
// panel sits 242 points left of vf's right edge.
QPointF restingOrigin(std::optional<double> anchorX, const UpRect& vf);

struct Screen {
  QRect geometry;   // Qt coordinates
  QRect available;  // without panels and docks
};

// The panel's resting top-left corner in Qt coordinates. The screen is the
// one that holds the centre of `item` (the tray item's global geometry,
// empty when unknown), else screens[mainScreen], else the first; none when
// there is no screen at all.
std::optional<QPoint> position(const QRect& item, const std::vector<Screen>& screens,
                               int mainScreen);

}  // namespace miniplace

class MiniTest : public QObject {
  Q_OBJECT
 public:
  static constexpr double kCoolDown = 180;     // seconds after a close
  static constexpr int kShowMs = 220;          // slide and fade in
  static constexpr int kCloseMs = 150;         // fade out
  static constexpr int kAutoCloseMs = 4000;    // after a finished test
  static constexpr double kDistantPast = std::numeric_limits<double>::lowest();

  // `refreshOnFinish`: the instance whose results reload after each finished
  // mini test (the shared one).
  MiniTest(platform::Defaults& defaults, const platform::Clock& clock,
           std::mt19937_64 random, TypingTest* refreshOnFinish,
           QObject* parent = nullptr);
  ~MiniTest() override;

  // The process's controller on the real services, created on first use.
  static MiniTest& shared();

  // Published settings; every assignment stores the value.
  bool autoOpen() const { return autoOpen_; }
  void setAutoOpen(bool on);
  int64_t threshold() const { return threshold_; }
  void setThreshold(int64_t wpm);

  TypingTest& test() { return test_; }
  double shownAt() const { return shownAt_; }
  double grace() const { return grace_; }
  double lastClosed() const { return lastClosed_; }
  MiniPanel* panel() const { return panel_; }
  // Shown, fading in, at rest or fading out.
  bool panelVisible() const;

  // What the platform answers; replaceable for tests and set by the app.
  // Whether one of the application's windows has the keyboard focus
  // (default: QApplication::activeWindow()).
  void setAppActive(std::function<bool()> active) { appActive_ = std::move(active); }
  // The tray item's global geometry, empty when the desktop does not say.
  void setStatusItem(std::function<QRect()> geometry) { statusItem_ = std::move(geometry); }

  // With the live speed: opens the panel (grace 0.7 s) when automatic
  // opening is on, wpm >= threshold (NaN never), the panel is not visible,
  // more than 180 s passed since the last close and the app is not active.
  void check(double wpm);
  // Fresh test, new content, slides in; `grace` seconds of swallowed keys.
  // Does nothing when there is no screen.
  void show(double grace);
  // Fades out, then hides the panel and restarts the test; nothing when the
  // panel is not visible.
  void close();
  // The global hot key: closes a visible panel, else shows it (grace 0.15 s).
  void hotKeyPressed();
  // The panel's resting top-left corner on the current screens.
  std::optional<QPoint> position() const;

  // A key press reaching the panel: swallowed (handled) within the grace
  // after shownAt(), else the test's key handler with close() for Escape.
  KeyResult filterKey(const KeyPress& press);

  // Animations, for tests: both end at once when stopped.
  const QAbstractAnimation& showAnimation() const { return showAnim_; }
  const QAbstractAnimation& closeAnimation() const { return closeAnim_; }
  bool autoClosePending() const { return autoClose_.isActive(); }

 signals:
  void autoOpenChanged();
  void thresholdChanged();

 private:
  MiniPanel* makePanel();
  void finishedChanged();

  platform::Defaults& defaults_;
  const platform::Clock& clock_;
  bool autoOpen_;
  int64_t threshold_;
  TypingTest test_;
  double shownAt_ = kDistantPast;
  double grace_ = 0.7;
  double lastClosed_ = kDistantPast;
  MiniPanel* panel_ = nullptr;  // made on the first show, kept
  std::function<bool()> appActive_;
  std::function<QRect()> statusItem_;

  QParallelAnimationGroup showAnim_;
  QPropertyAnimation* showOpacity_ = nullptr;  // children of showAnim_
  QPropertyAnimation* showSlide_ = nullptr;
  QPropertyAnimation closeAnim_;
  bool seenFinished_ = false;  // the test's finished() as last seen
  QUuid autoCloseId_;
  QTimer autoClose_;
};
