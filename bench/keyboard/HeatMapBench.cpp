// The heat map's cost per key press: the card renders again on every press
// and release, and in heatmap mode a changed count also rebuilds the blurred
// heat image.
#include "keyboard/HeatLayer.h"
#include "keyboard/HeatMapGeometry.h"
#include "keyboard/Keyboard.h"
#include "store/LiveKeys.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

heatmap::KeyCounts dayOfTyping() {
  heatmap::KeyCounts counts;
  int64_t n = 4000;
  for (const KeyCap& cap : KeyboardLayout(KeyboardLayout::full).caps()) {
    counts[cap.code] = n;
    n = n * 9 / 10 + 1;
  }
  return counts;
}

QApplication& app() {
  static int argc = 1;
  static char name[] = "velquist_bench_keyboard";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication a(argc, argv);
  return a;
}

void BM_HeatLayer(benchmark::State& state) {
  const heatmap::KeyCounts counts = dayOfTyping();
  for (auto _ : state) {
    QImage img = HeatLayer().render(counts, KeyboardLayout::full, QSizeF(760, 206),
                                 double(state.range(0)));
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_HeatLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One render after a key press: new counts (heat image rebuilt in heatmap
// mode) and a key shown down.
void BM_RenderAfterPress(benchmark::State& state) {
  app();
  LiveKeys live;
  Keyboard k(live);
  k.setKeyboardLayout(KeyboardLayout::full);
  k.setHeatmap(state.range(0) == 1);
  k.resize(760, 320);
  heatmap::KeyCounts counts = dayOfTyping();
  QImage target(k.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    ++counts[0];
    k.setCounts(counts);
    k.render(&target);
  }
}
BENCHMARK(BM_RenderAfterPress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One animation frame of a live key: the key goes down or up, and only its
// cap is drawn again.
void BM_LiveKeyFrame(benchmark::State& state) {
  app();
  LiveKeys live;
  Keyboard k(live);
  k.setKeyboardLayout(KeyboardLayout::full);
  k.setHeatmap(state.range(0) == 1);
  k.resize(760, 320);
  k.setCounts(dayOfTyping());
  QImage target(k.size(), QImage::Format_ARGB32_Premultiplied);
  k.render(&target);  // builds the heat image once
  const QRegion cap(k.capRect(0)->toAlignedRect().adjusted(-1, -1, 1, 1));
  bool down = false;
  for (auto _ : state) {
    down = !down;
    down ? live.keyDown(0) : live.keyUp(0);
    k.render(&target, cap.boundingRect().topLeft(), cap);
  }
}
BENCHMARK(BM_LiveKeyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One key press as the shown card meets it: the key goes down (its cap
// animates), the period's count of it grows by one, and the window repaints
// what changed; then the key comes up. A big period (tens of thousands of
// presses a key), so most presses change no tint visibly.
void BM_ShownKeyPress(benchmark::State& state) {
  app();
  LiveKeys live;
  Keyboard k(live);
  k.setKeyboardLayout(KeyboardLayout::full);
  k.setHeatmap(state.range(0) == 1);
  k.resize(1100, 330);  // the card on a 1200-point window
  heatmap::KeyCounts counts = dayOfTyping();
  for (auto& [code, n] : counts) n *= 25;
  k.setCounts(counts);
  k.show();
  QApplication::processEvents();
  const KeyCode typed[] = {17, 4, 14, 49, 12, 32, 34, 8, 40, 49};  // "the quick "
  size_t i = 0;
  for (auto _ : state) {
    const KeyCode code = typed[i++ % std::size(typed)];
    live.keyDown(code);
    ++counts[code];
    k.setCounts(counts);
    QApplication::processEvents();
    live.keyUp(code);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ShownKeyPress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
