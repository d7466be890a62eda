// Entry of every benchmark executable. Besides the Google Benchmark flags it
// knows two modes that bench/run uses outside the timed benchmarks:
//   --velquist-write-history=PATH   writes the generated five-year history
//   --velquist-rss-after-load=PATH  loads PATH, saves it once (filling the
//                                   save cache) and prints
//                                   "rss_growth_bytes file_bytes"
// Benchmark files must not define their own main (no BENCHMARK_MAIN).
#include "HistoryGenerator.h"

#include "store/StatsFile.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int writeHistory(const QString& path) {
  StatsFile file(path);
  return file.save(bench::generateHistory()) == StatsFile::Saved::written ? 0 : 1;
}

int rssAfterLoad(const QString& path) {
  QTemporaryDir dir;
  const long before = residentBytes();
  StatsFile file(path);
  StatsFile::LoadResult loaded = file.load(0);
  if (loaded.status != StatsFile::Loaded::current) return 1;
  // The store keeps a save cache next to its records: count it too, by saving
  // the same records through a second file object into a scratch folder.
  StatsFile copy(dir.path() + "/stats.json");
  if (copy.save(loaded.days) != StatsFile::Saved::written) return 1;
  const long after = residentBytes();
  std::printf("%ld %lld\n", after - before, static_cast<long long>(QFileInfo(path).size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--velquist-write-history=", 25) == 0)
      return writeHistory(QString::fromLocal8Bit(a + 25));
    if (std::strncmp(a, "--velquist-rss-after-load=", 26) == 0)
      return rssAfterLoad(QString::fromLocal8Bit(a + 26));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
