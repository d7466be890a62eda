// The statistics codec on any bytes, as stats.json and as its journal:
// decoding never crashes, and whatever decodes encodes again and reads back
// as the same records (so a save never changes what was loaded).
#include "Check.h"

#include "store/StatsFile.h"

#include <cstddef>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // A long history is decoded on several threads: the same result.
  FUZZ_CHECK(StatsFile::decodeSaved(bytes, 3) == StatsFile::decodeSaved(bytes));
  if (const auto days = StatsFile::decodeSaved(bytes)) {
    const QByteArray encoded = StatsFile::encode(*days);
    FUZZ_CHECK(!encoded.isEmpty());
    const auto back = StatsFile::decodeSaved(encoded);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == *days);
    for (const auto& [key, day] : *days) FUZZ_CHECK(day.hours.size() >= 24);
  }
  if (const auto old = StatsFile::decodeOld(bytes)) FUZZ_CHECK(old->hours.size() == 24);
  if (const auto journal = StatsFile::decodeJournal(bytes)) {
    std::set<QString> keys;
    for (const auto& [key, day] : journal->days) keys.insert(key);
    const QByteArray encoded = StatsFile::encodeJournal(journal->days, keys, journal->added);
    FUZZ_CHECK(!encoded.isEmpty());
    const auto back = StatsFile::decodeJournal(encoded);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->days == journal->days);
    FUZZ_CHECK(back->added == journal->added);
  }
  return 0;
}
