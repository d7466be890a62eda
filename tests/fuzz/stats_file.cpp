// The statistics file on disk holding any bytes: loading (on one thread or
// several) and saving never crash and never lose the file. A file that
// loads is replaced by one that reads back as the loaded records; one that
// does not is first set aside whole, byte for byte.
#include "Check.h"

#include "store/StatsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir(QDir::tempPath() + "/velquist-fuzz-XXXXXX");
  QDir folder(dir.path());
  for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);

  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = dir.path() + "/stats.json";
  // A copy for the load on several threads: a load sets an unreadable file
  // aside.
  QDir threadsFolder(dir.path() + "/threads");
  FUZZ_CHECK(threadsFolder.removeRecursively() && folder.mkpath("threads"));
  const QString copy = threadsFolder.filePath("stats.json");
  for (const QString& target : {path, copy}) {
    QFile f(target);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
  }

  StatsFile file(path);
  const StatsFile::LoadResult loaded = file.load(1709800000.0);
  // Whatever the codec reads, the file's reader reads (it looks only at the
  // start of what cannot be a document).
  FUZZ_CHECK((loaded.status == StatsFile::Loaded::current) == StatsFile::decodeSaved(bytes).has_value());
  if (loaded.status == StatsFile::Loaded::current)
    FUZZ_CHECK(loaded.days == *StatsFile::decodeSaved(bytes));
  // Read in sections on several threads: the same.
  const StatsFile::LoadResult sections = StatsFile(copy, 3).load(1709800000.0);
  FUZZ_CHECK(sections.status == loaded.status);
  FUZZ_CHECK(sections.days == loaded.days);
  FUZZ_CHECK(file.save(loaded.days) == StatsFile::Saved::written);

  const auto written = StatsFile::decodeSaved(readAll(path));
  FUZZ_CHECK(written.has_value());
  FUZZ_CHECK(*written == loaded.days);
  const QStringList aside = folder.entryList({"stats.json.unreadable-*"}, QDir::Files);
  if (loaded.status == StatsFile::Loaded::unreadable) {
    FUZZ_CHECK(aside.size() == 1);
    FUZZ_CHECK(readAll(dir.path() + "/" + aside[0]) == bytes);
  } else {
    FUZZ_CHECK(aside.isEmpty());
  }
  FUZZ_CHECK(folder.entryList({"stats.json.tmp-*"}, QDir::Files).isEmpty());
  return 0;
}
