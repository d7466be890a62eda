// Counting and period totals of the store, with a five-year history loaded and
// with an empty one: the history must not slow a key-down, and the total over
// all days after a key-down must cost about as much as summing today alone.
// The baselines have a twin of another name, the same code run again: the
// ratio of the two is the harness's noise.
#include "HistoryGenerator.h"
#include "TempStore.h"

#include "store/DayKey.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "velquist_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// A store on its own files. The key-down benchmarks type on the day after the
// history, so both stores count into a record that starts empty; the totals
// type on the history's last day. Each keeps its own place on the clock, so
// the order in which the benchmarks run does not matter.
struct BenchStore : bench::TempStore {
  double keyDownsAt = bench::nineOClock(bench::lastHistoryDay().addDays(1));
  double totalsAt = bench::nineOClock(bench::lastHistoryDay());

  explicit BenchStore(bool withHistory)
      : TempStore(withHistory, bench::nineOClock(bench::lastHistoryDay().addDays(1))) {}

  static BenchStore& empty() {
    ensureApplication();
    static BenchStore s(false);
    return s;
  }
  static BenchStore& history() {
    ensureApplication();
    static BenchStore s(true);
    return s;
  }
};

// Typing text: common words, spaces and an occasional full stop.
const char kText[] =
    "the quick brown fox jumps over the lazy dog. a journey of a thousand "
    "miles begins with a single step; don't count your chickens before they "
    "hatch. typing every day keeps the fingers nimble and the words flowing ";

// The virtual key code of each character of the typing text, so today's
// record holds the key codes of a real day of typing.
KeyCode codeOf(char c) {
  static const std::map<char, KeyCode> codes{
      {'a', 0},  {'s', 1},  {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},
      {'z', 6},  {'x', 7},  {'c', 8},  {'v', 9},  {'b', 11}, {'q', 12},
      {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16}, {'t', 17}, {'o', 31},
      {'u', 32}, {'i', 34}, {'p', 35}, {'l', 37}, {'j', 38}, {'\'', 39},
      {'k', 40}, {';', 41}, {'n', 45}, {'m', 46}, {'.', 47}, {' ', 49}};
  auto it = codes.find(c);
  return it == codes.end() ? 0 : it->second;
}

// One key-down of the typing text; the clock moves 1 ms per key so the run
// stays inside one day and every gap counts as active time.
void typeNext(BenchStore& s, size_t& i) {
  const char c = kText[i];
  i = (i + 1) % (sizeof(kText) - 1);
  s.clock.advance(0.001);
  s.store->keyDown(codeOf(c), QString(QChar(c)), 0);
}

void keyDowns(benchmark::State& state, BenchStore& s) {
  s.clock.now_ = s.keyDownsAt;
  size_t i = 0;
  for (auto _ : state) typeNext(s, i);
  s.keyDownsAt = s.clock.now_;
}

void BM_KeyDownEmptyStore(benchmark::State& state) {
  keyDowns(state, BenchStore::empty());
}
BENCHMARK(BM_KeyDownEmptyStore);
BENCHMARK(BM_KeyDownEmptyStore)->Name("BM_KeyDownEmptyStore_twin");

void BM_KeyDownWithHistory(benchmark::State& state) {
  keyDowns(state, BenchStore::history());
}
BENCHMARK(BM_KeyDownWithHistory);

// Today's record for the totals: the history's last day, a full day of
// words and key codes, with some typing on top.
BenchStore& historyWithTypedDay() {
  BenchStore& s = BenchStore::history();
  s.clock.now_ = s.totalsAt;
  static bool typed = false;
  if (!typed) {
    size_t i = 0;
    for (int k = 0; k < 2000; ++k) typeNext(s, i);
    typed = true;
  }
  return s;
}

// The dashboard's total over every day, asked again after each key-down.
void BM_TotalAllAfterKeyDown(benchmark::State& state) {
  BenchStore& s = historyWithTypedDay();
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    typeNext(s, i);
    state.ResumeTiming();
    benchmark::DoNotOptimize(s.store->total(Scope::of(Scope::Kind::all)));
  }
  s.totalsAt = s.clock.now_;
}
BENCHMARK(BM_TotalAllAfterKeyDown);

// The baseline: summing today's record alone into an empty one, after each
// key-down as well.
void BM_SumTodayAlone(benchmark::State& state) {
  BenchStore& s = historyWithTypedDay();
  const QString key = daykey::at(s.clock.now());
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    typeNext(s, i);
    state.ResumeTiming();
    Day sum;
    sum.add(s.store->days().at(key));
    benchmark::DoNotOptimize(sum);
  }
  s.totalsAt = s.clock.now_;
}
BENCHMARK(BM_SumTodayAlone);
BENCHMARK(BM_SumTodayAlone)->Name("BM_SumTodayAlone_twin");

}  // namespace
