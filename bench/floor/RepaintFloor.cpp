// Qt's own cost of an animation frame on the display it runs on, with
// nothing of Velquist in it: a window the size of the dashboard whose opaque
// child repaints one key-cap-sized rectangle at every tick of a 16 ms timer,
// as the keyboard card does while a key animates. Prints one JSON object:
// tick_us (main-thread CPU of a tick that paints nothing) and frame_us (of a
// tick that repaints the rectangle), each the mean over 600 ticks after 60
// to settle. Used by bench/dashboard/dashboard_app.py: any animation drawn at
// 60 frames a second through Qt's widget repaint costs at least frame_us a
// frame, whatever it draws.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kSettleTicks = 60;
constexpr int kTicks = 600;

double threadCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class Card : public QWidget {
 public:
  using QWidget::QWidget;
  int frame = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(100, 100, 56, 56), frame++ % 2 ? Qt::gray : Qt::darkGray);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(1100, 820);
  window.setAutoFillBackground(true);
  Card card(&window);
  card.setGeometry(200, 300, 800, 400);
  card.setAutoFillBackground(true);
  window.show();

  // First ticks that paint nothing, then ticks that repaint the rectangle.
  double tickUs = 0;
  double started = 0;
  int tick = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const int phase = tick / (kSettleTicks + kTicks);
    const int inPhase = tick % (kSettleTicks + kTicks);
    ++tick;
    if (inPhase == kSettleTicks) started = threadCpuSeconds();
    if (inPhase == kSettleTicks + kTicks - 1) {
      const double us = (threadCpuSeconds() - started) / (kTicks - 1) * 1e6;
      if (phase == 0) {
        tickUs = us;
      } else {
        std::printf("{\"tick_us\": %.1f, \"frame_us\": %.1f}\n", tickUs, us);
        app.quit();
      }
    }
    if (phase == 1) card.update(QRect(100, 100, 56, 56));
  });
  timer.start(16);
  return app.exec();
}
