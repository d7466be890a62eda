// The dashboard's cost per key press with the Analytics page open on all
// time: the store counts the key, the page refreshes once (what its frame
// timer does after a burst) and the window repaints what changed. Measured
// over a five-year history and over an empty one; the history must not make
// a key press much dearer.
#include "BenchDashboard.h"

#include "dashboard/AnalyticsPage.h"

#include <benchmark/benchmark.h>

namespace {

void keyPress(benchmark::State& state, bool withHistory) {
  static BenchDashboard& empty = BenchDashboard::make(false, Page::analytics, {1240, 1420});
  static BenchDashboard& history = BenchDashboard::make(true, Page::analytics, {1240, 1420});
  (withHistory ? history : empty).keyPresses<AnalyticsPage>(state);
}

void BM_AnalyticsKeyPressEmpty(benchmark::State& state) { keyPress(state, false); }
void BM_AnalyticsKeyPressHistory(benchmark::State& state) { keyPress(state, true); }
BENCHMARK(BM_AnalyticsKeyPressEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyticsKeyPressHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
