// The stored speed-test result list on any bytes: decoding never crashes,
// and a list that decodes encodes again and reads back unchanged.
#include "Check.h"

#include "typing/TestResult.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (const auto results = decodeResults(bytes)) {
    const auto encoded = encodeResults(*results);
    FUZZ_CHECK(encoded.has_value());
    const auto back = decodeResults(*encoded);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == *results);
  }
  return 0;
}
