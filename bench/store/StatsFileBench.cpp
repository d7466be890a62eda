// Saving the statistics file of a five-year history (its load is measured in
// a fresh process of its own: --velquist-load-once, BenchMain.cpp). The
// benchmarks bench/run divides by have a twin of another name, the same code
// run again in the same process: the ratio of the two is the harness's noise.
#include "HistoryGenerator.h"

#include "store/StatsFile.h"
#include "store/StatsStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct History {
  QTemporaryDir dir;
  std::map<QString, Day> days = bench::generateHistory();
  QString path = dir.path() + "/stats.json";
  QString today = days.rbegin()->first;

  History() { StatsFile(path).save(days); }

  static History& shared() {
    static History history;
    return history;
  }
};

// A fold (on the worker) or the save on quit: every day encoded, streamed.
void BM_SaveFullHistory(benchmark::State& state) {
  History& h = History::shared();
  StatsFile file(h.dir.path() + "/full.json");
  for (auto _ : state) {
    if (file.save(h.days) != StatsFile::Saved::written) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * QFile(h.path).size());
}
BENCHMARK(BM_SaveFullHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first save after launch, on the main thread: a fresh load, one key
// counted, the save (the journal of today's record).
void BM_FirstSaveAfterLoad(benchmark::State& state) {
  History& h = History::shared();
  const QString path = h.dir.path() + "/first.json";
  StatsFile(path).save(h.days);
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(path + ".journal");
    auto storage = std::make_unique<StatsStorage>(path);
    std::map<QString, Day> days = storage->load(0);
    days[h.today].total += 1;
    storage->markChanged(h.today);
    state.ResumeTiming();
    if (storage->saveChanges(days).kind != StatsFile::Saved::written) state.SkipWithError("save failed");
    state.PauseTiming();
    storage.reset();
    days.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSaveAfterLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FirstSaveAfterLoad)->Name("BM_FirstSaveAfterLoad_twin")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(5);

// The periodic save while typing, on the main thread: only today's record
// changed, so only the journal is written.
void BM_SaveAfterOneChange(benchmark::State& state) {
  History& h = History::shared();
  const QString path = h.dir.path() + "/incremental.json";
  StatsFile(path).save(h.days);
  StatsStorage storage(path);
  std::map<QString, Day> days = storage.load(0);
  for (auto _ : state) {
    Day& today = days[h.today];
    today.words.add("benchmark", 1);
    today.total += 1;
    storage.markChanged(h.today);
    if (storage.saveChanges(days).kind != StatsFile::Saved::written) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveAfterOneChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveAfterOneChange)->Name("BM_SaveAfterOneChange_twin")->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
