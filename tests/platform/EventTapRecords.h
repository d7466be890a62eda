// Expected keyboard records for the event tap tests, compared field by field
// and printed readably when they differ.
#pragma once

#include "platform/EventTap.h"

#include <ostream>

struct Rec {
  uint32_t type;
  int64_t code;
  QString chars;
  uint64_t flags;
  bool autorepeat = false;
};

inline bool operator==(const platform::KeyEvent& a, const Rec& b) {
  return a.type == b.type && a.code == b.code && a.chars == b.chars && a.flags == b.flags &&
         a.autorepeat == b.autorepeat;
}

namespace platform {
inline void PrintTo(const KeyEvent& e, std::ostream* os) {
  *os << "{" << e.type << ", " << e.code << ", \"";
  for (QChar c : e.chars) *os << "\\u" << std::hex << int(c.unicode()) << std::dec;
  *os << "\", 0x" << std::hex << e.flags << std::dec << (e.autorepeat ? ", repeat}" : "}");
}
}  // namespace platform

inline void PrintTo(const Rec& r, std::ostream* os) {
  platform::PrintTo(platform::KeyEvent{r.type, r.code, r.chars, r.flags, r.autorepeat}, os);
}
