// Qt's own cost of an animation on the display it runs on, with nothing of
// Velquist in it: a window the size of the dashboard whose opaque child
// repaints one key-cap-sized rectangle at every tick of a precise 16 ms timer
// (the dashboard's frame clock), as the keyboard card does while a key
// animates. With --tick the timer runs and paints nothing: the wake-ups any
// animation at that rate pays.
//
// usage: velquist_repaint_floor [--tick] [--at X,Y]
// The window shows at X,Y (default 0,0). Each line "go" on standard input
// starts the timer, "stop" stops it; the end of the input quits. It measures
// nothing itself: bench/dashboard/dashboard_app.py reads its main thread's
// CPU from /proc over the same seconds as the dashboard's, while the same
// keys are typed.
#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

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
  const QStringList args = app.arguments();
  const bool paint = !args.contains(QStringLiteral("--tick"));
  QPoint at;
  if (const qsizetype i = args.indexOf(QStringLiteral("--at")); i >= 0 && i + 1 < args.size()) {
    const QStringList xy = args[i + 1].split(u',');
    if (xy.size() == 2) at = QPoint(xy[0].toInt(), xy[1].toInt());
  }

  QWidget window;
  window.resize(1100, 820);
  window.move(at);
  window.setAutoFillBackground(true);
  Card card(&window);
  card.setGeometry(200, 300, 800, 400);
  card.setAutoFillBackground(true);
  window.show();

  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (paint) card.update(QRect(100, 100, 56, 56));
  });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return app.quit();
    pending.append(buffer, n);
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
      const QByteArray line = pending.left(end).trimmed();
      if (line == "go") timer.start(16);
      if (line == "stop") timer.stop();
    }
  });
  return app.exec();
}
