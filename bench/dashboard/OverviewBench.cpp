// The dashboard's cost per key press with the Overview open: the store counts
// the key, the page refreshes once (what its frame timer does after a burst)
// and the window repaints what changed. Measured over a five-year history and
// over an empty one; the history must not make a key press much dearer.
#include "BenchDashboard.h"

#include "dashboard/Overview.h"

#include <benchmark/benchmark.h>

namespace {

void keyPress(benchmark::State& state, bool withHistory) {
  static BenchDashboard& empty = BenchDashboard::make(false, Page::overview, {1200, 860});
  static BenchDashboard& history = BenchDashboard::make(true, Page::overview, {1200, 860});
  (withHistory ? history : empty).keyPresses<Overview>(state);
}

void BM_OverviewKeyPressEmpty(benchmark::State& state) { keyPress(state, false); }
void BM_OverviewKeyPressHistory(benchmark::State& state) { keyPress(state, true); }
BENCHMARK(BM_OverviewKeyPressEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewKeyPressHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
