// The journal beside a good stats.json holding any bytes: loading and the
// next save never crash and never lose a file. A journal that decodes is
// read over stats.json's records; one that does not is set aside whole,
// byte for byte, and stats.json's records are kept.
#include "Check.h"

#include "store/StatsStorage.h"

#include <QCoreApplication>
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

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  FUZZ_CHECK(f.write(bytes) == bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_journal_file";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);  // the storage is a QObject
  static QTemporaryDir dir(QDir::tempPath() + "/velquist-fuzz-XXXXXX");
  QDir folder(dir.path());
  for (const QString& f : folder.entryList(QDir::Files)) folder.remove(f);

  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString stats = dir.path() + "/stats.json";
  const QString journal = stats + ".journal";
  Day kept;
  kept.total = 3;
  kept.words.add("kept", 2);
  std::map<QString, Day> expected{{QStringLiteral("2024-03-01"), kept}};
  writeAll(stats, StatsFile::encode(expected));
  writeAll(journal, bytes);

  const auto decoded = StatsFile::decodeJournal(bytes);
  if (decoded) StatsFile::applyJournal(expected, *decoded);
  StatsStorage storage(stats);
  std::map<QString, Day> days = storage.load(1709800000.0);
  FUZZ_CHECK(days == expected);

  days[QStringLiteral("2024-03-07")].add(kept);
  storage.markChanged(QStringLiteral("2024-03-07"));
  FUZZ_CHECK(storage.saveChanges(days).kind == StatsFile::Saved::written);
  const QStringList aside = folder.entryList({"stats.json.journal.unreadable-*"}, QDir::Files);
  if (decoded) {
    FUZZ_CHECK(aside.isEmpty());
  } else {
    FUZZ_CHECK(aside.size() == 1);
    FUZZ_CHECK(readAll(dir.path() + "/" + aside[0]) == bytes);
  }
  StatsStorage again(stats);
  FUZZ_CHECK(again.load(1709800000.0) == days);
  return 0;
}
