// Entry of every benchmark executable. Besides the Google Benchmark flags it
// knows two modes that bench/run uses outside the timed benchmarks:
//   --velquist-write-history=PATH   writes the generated five-year history
//   --velquist-write-journal=PATH   writes the journal a 5-second save of
//                                   that history writes (today's record)
// Benchmark files must not define their own main (no BENCHMARK_MAIN).
#include "HistoryGenerator.h"

#include "platform/SafeFile.h"
#include "store/StatsFile.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

int writeHistory(const QString& path) {
  StatsFile file(path);
  return file.save(bench::generateHistory()) == StatsFile::Saved::written ? 0 : 1;
}

int writeJournal(const QString& path) {
  const std::map<QString, Day> days = bench::generateHistory();
  const QByteArray bytes = StatsFile::encodeJournal(days, {days.rbegin()->first}, {});
  return platform::replaceFile(path, {QByteArrayView(bytes)}) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--velquist-write-history=", 25) == 0)
      return writeHistory(QString::fromLocal8Bit(a + 25));
    if (std::strncmp(a, "--velquist-write-journal=", 25) == 0)
      return writeJournal(QString::fromLocal8Bit(a + 25));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
