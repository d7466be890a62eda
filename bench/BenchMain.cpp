// Entry of every benchmark executable. Besides the Google Benchmark flags it
// knows two modes that bench/run uses outside the timed benchmarks:
//   --velquist-write-history=PATH   writes the generated five-year history
//   --velquist-write-journal=PATH   writes the journal a 5-second save of
//                                   that history writes (today's record)
//   --velquist-load-once=PATH       loads PATH once, as the app's launch does
//                                   (a fresh process: an empty word pool, no
//                                   memory to reuse), and prints
//                                   {"real_s": wall, "cpu_s": CPU of every
//                                   thread of the process over the load}
// Benchmark files must not define their own main (no BENCHMARK_MAIN).
#include "HistoryGenerator.h"

#include "platform/SafeFile.h"
#include "store/StatsFile.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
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

double processCpuSeconds() {
  rusage u {};
  ::getrusage(RUSAGE_SELF, &u);  // every thread, the ended ones included
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

int loadOnce(const QString& path) {
  const double cpu = processCpuSeconds();
  const auto wall = std::chrono::steady_clock::now();
  StatsFile::LoadResult r = StatsFile(path).load(0);
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const double used = processCpuSeconds() - cpu;
  if (r.status != StatsFile::Loaded::current) return 1;
  std::printf("{\"real_s\": %.6f, \"cpu_s\": %.6f}\n", real, used);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--velquist-write-history=", 25) == 0)
      return writeHistory(QString::fromLocal8Bit(a + 25));
    if (std::strncmp(a, "--velquist-write-journal=", 25) == 0)
      return writeJournal(QString::fromLocal8Bit(a + 25));
    if (std::strncmp(a, "--velquist-load-once=", 21) == 0)
      return loadOnce(QString::fromLocal8Bit(a + 21));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
