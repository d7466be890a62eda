#include "store/StatsFile.h"

#include "platform/SafeFile.h"
#include "store/DayKey.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

// A hand-written codec: a five-year history holds millions of word entries,
// and a general JSON tree (one heap node per value) is both slow and several
// times the size of the file.

namespace {

// ---------------------------------------------------------------- encoding

// Length of the valid UTF-8 sequence at p (p < end, *p >= 0x80), 0 if invalid.
size_t utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  size_t n;
  uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  else return 0;
  if (static_cast<size_t>(end - p) < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

// Of the eight bytes of `x` (in memory order), those that a JSON string
// cannot hold as they are: non-ASCII, control, '"' and '\\'. The lowest
// flagged byte is always such a byte (the tests' borrows only ever flag bytes
// above a true one); 0 when there is none.
uint64_t specialBytes(uint64_t x) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  auto zeroByte = [](uint64_t y) { return (y - ones) & ~y & highs; };
  return (x & highs) | ((x - 0x20 * ones) & ~x & highs) | zeroByte(x ^ (0x22 * ones)) |
         zeroByte(x ^ (0x5C * ones));
}
static_assert(std::endian::native == std::endian::little,
              "specialBytes() is read lowest byte first");

// Moves `p` over the bytes a string holds as they are, eight at a time while
// `room` bytes or more are left before `end` (room >= 8): true when it
// stopped at another byte (see specialBytes), false when the room ran out.
[[gnu::always_inline]] inline bool skipPlainBytes(const char*& p, const char* end,
                                                  ptrdiff_t room) {
  while (end - p >= room) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    if (const uint64_t special = specialBytes(x)) {
      p += std::countr_zero(special) / 8;
      return true;
    }
    p += 8;
  }
  return false;
}

// Appends to a buffer that grows ahead of the writes, so each small write is
// a bounds-free copy; `text()` is what was written.
class Writer {
 public:
  std::string_view text() const { return {buf_.data(), len_}; }
  void clear() { len_ = 0; }

  void raw(std::string_view s) {
    room(s.size());
    std::memcpy(&buf_[len_], s.data(), s.size());
    len_ += s.size();
  }
  void ch(char c) {
    room(1);
    buf_[len_++] = c;
  }

  void integer(int64_t v) {
    room(24);
    len_ = static_cast<size_t>(integer(&buf_[len_], v) - buf_.data());
  }
  // Writes at most 20 characters at `out`; returns the new end.
  static char* integer(char* out, int64_t v) {
    if (v >= 0 && v < 10) {  // most word counts
      *out = static_cast<char>('0' + v);
      return out + 1;
    }
    return std::to_chars(out, out + 24, v).ptr;
  }

  // Room for n more bytes; returns where they go. commit() sets the new end.
  char* reserve(size_t n) {
    room(n);
    return &buf_[len_];
  }
  void commit(char* end) { len_ = static_cast<size_t>(end - buf_.data()); }

  bool number(double v) {
    if (!std::isfinite(v)) return false;  // JSON has no NaN or infinity
    room(32);
    auto r = std::to_chars(&buf_[len_], &buf_[len_] + 32, v);
    len_ = static_cast<size_t>(r.ptr - buf_.data());
    return true;
  }

  // A JSON string; false when `s` is not valid UTF-8.
  bool string(std::string_view s) {
    room(s.size() * 6 + 2);  // worst case: every byte escaped as \u00XX
    char* out = &buf_[len_];
    *out++ = '"';
    if (plain(s)) {
      std::memcpy(out, s.data(), s.size());
      out += s.size();
      *out++ = '"';
      len_ = static_cast<size_t>(out - buf_.data());
      return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
      const unsigned char c = *p;
      if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
        *out++ = static_cast<char>(c);
        ++p;
      } else if (c >= 0x80) {
        const size_t n = utf8Length(p, end);
        if (n == 0) return false;
        std::memcpy(out, p, n);
        out += n;
        p += n;
      } else {
        out = escape(out, c);
        ++p;
      }
    }
    *out++ = '"';
    len_ = static_cast<size_t>(out - buf_.data());
    return true;
  }

  // True when every byte is printable ASCII other than '"' and '\\', so the
  // text is copied as it is; tested eight bytes at a time.
  static bool plain(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t x;
      std::memcpy(&x, s.data() + i, 8);
      if (specialBytes(x)) return false;
    }
    for (; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
  }

 private:
  void room(size_t n) {
    if (len_ + n > buf_.size()) buf_.resize(std::max(buf_.size() * 2, len_ + n + 4096));
  }

  static char* escape(char* out, unsigned char c) {
    *out++ = '\\';
    switch (c) {
      case '"': *out++ = '"'; return out;
      case '\\': *out++ = '\\'; return out;
      case '\n': *out++ = 'n'; return out;
      case '\r': *out++ = 'r'; return out;
      case '\t': *out++ = 't'; return out;
      case '\b': *out++ = 'b'; return out;
      case '\f': *out++ = 'f'; return out;
      default: {
        static const char hex[] = "0123456789abcdef";
        const char u[5] = {'u', '0', '0', hex[c >> 4], hex[c & 15]};
        std::memcpy(out, u, 5);
        return out + 5;
      }
    }
  }

  std::string buf_;
  size_t len_ = 0;
};

// Appends `"key":{...}` for one day; false when it cannot be encoded.
bool encodeDay(Writer& w, const QString& key, const Day& d) {
  if (!w.string(key.toUtf8().toStdString())) return false;
  w.raw(":{\"keys\":{");
  bool first = true;
  for (const auto& [code, n] : d.keys) {
    if (!first) w.ch(',');
    first = false;
    w.ch('"');
    w.integer(code);
    w.raw("\":");
    w.integer(n);
  }
  w.raw("},\"words\":{");
  bool ok = true;
  first = true;
  // The hot loop of a save (millions of words): plain words are copied
  // through a raw cursor into room made once per batch.
  d.words.forEachBatch([&](const std::string_view* words, const int64_t* counts, size_t n) {
    size_t need = 0;
    for (size_t i = 0; i < n; ++i) need += words[i].size() + 32;
    char* out = w.reserve(need);
    for (size_t i = 0; i < n && ok; ++i) {
      if (!first) *out++ = ',';
      first = false;
      if (Writer::plain(words[i])) {
        *out++ = '"';
        std::memcpy(out, words[i].data(), words[i].size());
        out += words[i].size();
        *out++ = '"';
      } else {
        w.commit(out);
        ok = w.string(words[i]);
        out = w.reserve(need);  // the buffer may have moved
      }
      *out++ = ':';
      out = Writer::integer(out, counts[i]);
    }
    w.commit(out);
  });
  if (!ok) return false;
  w.raw("},\"total\":");
  w.integer(d.total);
  w.raw(",\"wordCount\":");
  w.integer(d.wordCount);
  w.raw(",\"sentences\":");
  w.integer(d.sentences);
  w.raw(",\"chars\":");
  w.integer(d.chars);
  w.raw(",\"active\":");
  if (!w.number(d.active)) return false;
  w.raw(",\"peak\":");
  if (!w.number(d.peak)) return false;
  w.raw(",\"hours\":[");
  for (size_t h = 0; h < d.hours.size(); ++h) {
    if (h) w.ch(',');
    w.integer(d.hours[h]);
  }
  w.raw("]}");
  return true;
}

// ---------------------------------------------------------------- decoding

// A strict recursive-descent reader over the file's bytes. Every function
// returns false on the first fault; nothing is trusted, nesting is bounded.
class Reader {
 public:
  Reader(const char* begin, const char* end) : p_(begin), end_(end) {}

  void ws() {
    // Every whitespace byte is at most ' ', and compact text has none.
    if (p_ < end_ && static_cast<unsigned char>(*p_) > ' ') return;
    skipSpaces();
  }
  [[gnu::noinline]] void skipSpaces() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool atEnd() {
    ws();
    return p_ == end_;
  }
  bool take(char c) {
    ws();
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool peek(char c) {
    ws();
    return p_ < end_ && *p_ == c;
  }

  // A string; the view points into the input when it holds no escape, else
  // into `scratch`.
  bool string(std::string_view& out, std::string& scratch) {
    if (!take('"')) return false;
    const char* start = p_;
    // Plain bytes eight at a time, up to the first other one: most strings
    // end there.
    skipPlainBytes(p_, end_, 8);
    if (p_ < end_ && *p_ == '"') {
      out = {start, static_cast<size_t>(p_ - start)};
      ++p_;
      return true;
    }
    return stringRest(start, out, scratch);
  }

  // The rest of a string that string() began at `start`: other characters,
  // escapes, faults.
  [[gnu::noinline]] bool stringRest(const char* start, std::string_view& out, std::string& scratch) {
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out = {start, static_cast<size_t>(p_ - start)};
        ++p_;
        return true;
      }
      if (c == '\\') break;
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p_),
                                    reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        p_ += n;
      } else {
        ++p_;
      }
    }
    if (p_ >= end_) return false;
    scratch.assign(start, static_cast<size_t>(p_ - start));
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        out = scratch;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p_),
                                    reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        scratch.append(p_, n);
        p_ += n;
        continue;
      }
      if (c != '\\') {
        scratch.push_back(static_cast<char>(c));
        ++p_;
        continue;
      }
      if (++p_ >= end_) return false;
      switch (*p_++) {
        case '"': scratch.push_back('"'); break;
        case '\\': scratch.push_back('\\'); break;
        case '/': scratch.push_back('/'); break;
        case 'b': scratch.push_back('\b'); break;
        case 'f': scratch.push_back('\f'); break;
        case 'n': scratch.push_back('\n'); break;
        case 'r': scratch.push_back('\r'); break;
        case 't': scratch.push_back('\t'); break;
        case 'u': {
          uint32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // lone low surrogate
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(scratch, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  // A JSON integer (no fraction, no exponent) within signed 64 bits.
  bool integer(int64_t& out) {
    ws();
    const char* start = p_;
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    const char* first = p_;
    uint64_t v = 0;  // exact up to 19 digits
    while (p_ < end_ && static_cast<unsigned>(*p_ - '0') < 10)
      v = v * 10 + static_cast<unsigned>(*p_++ - '0');
    const ptrdiff_t digits = p_ - first;
    if (digits == 0 || (*first == '0' && digits > 1)) return false;
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    if (digits <= 18) {  // below 10^18: fits either way
      out = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
      return true;
    }
    auto r = std::from_chars(start, p_, out);  // checks the range
    return r.ec == std::errc() && r.ptr == p_;
  }

  // A JSON number of any form, as a finite double.
  bool number(double& out) {
    ws();
    const char* start = p_;
    if (!scanNumber()) return false;
    auto r = std::from_chars(start, p_, out);
    return r.ec == std::errc() && r.ptr == p_ && std::isfinite(out);
  }

  // Any JSON value, checked and skipped (members this reader does not know).
  bool skipValue(int depth = 0) {
    if (depth > 256) return false;
    ws();
    if (p_ >= end_) return false;
    std::string_view s;
    switch (*p_) {
      case '"': return string(s, skip_);
      case '{':
        ++p_;
        if (take('}')) return true;
        do {
          if (!string(s, skip_) || !take(':') || !skipValue(depth + 1)) return false;
        } while (take(','));
        return take('}');
      case '[':
        ++p_;
        if (take(']')) return true;
        do {
          if (!skipValue(depth + 1)) return false;
        } while (take(','));
        return take(']');
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return scanNumber();  // any magnitude: nobody reads it
    }
  }

  const char* position() const { return p_; }

  // Skips an object without checking what is inside it but its nesting and
  // strings, to find where it ends; the caller decodes the span strictly.
  bool skipObjectFast() {
    if (!take('{')) return false;
    int depth = 1;
    while (p_ < end_) {
      const char c = *p_++;
      if (c == '"') {
        // To the next quote that no odd run of backslashes escapes.
        for (;;) {
          const auto* q = static_cast<const char*>(std::memchr(p_, '"', static_cast<size_t>(end_ - p_)));
          if (!q) return false;
          const char* b = q;
          while (b > p_ && b[-1] == '\\') --b;
          p_ = q + 1;
          if ((q - b) % 2 == 0) break;
        }
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return true;
      }
    }
    return false;
  }

  // Calls member(name, n) for each member of an object of integers, as
  // object() with integer() for each value would; false when member() is.
  // The common member, a plain ASCII name and a count of up to 18 digits
  // with nothing between the tokens, is read in one quick step.
  template <class F>
  bool integerMembers(F&& member) {
    if (!take('{')) return false;
    if (take('}')) return true;
    for (;;) {
      std::string_view name;
      int64_t n;
      if (!quickIntegerMember(name, n) && !(string(name, name_) && take(':') && integer(n)))
        return false;
      if (!member(name, n)) return false;
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (!take(',')) break;
    }
    return take('}');
  }

  // Calls member(name) for each member of an object; member consumes the value.
  template <class F>
  bool object(F&& member) {
    if (!take('{')) return false;
    if (take('}')) return true;
    std::string_view name;
    do {
      if (!string(name, name_) || !take(':') || !member(name)) return false;
    } while (take(','));
    return take('}');
  }

 private:
  // `"name":n` followed by ',' or '}', the name plain ASCII and n of 1 to 18
  // digits (no leading zero): read, and true. Anything else leaves the
  // position as it was for the general path to read (or refuse) the member.
  [[gnu::always_inline]] bool quickIntegerMember(std::string_view& name, int64_t& n) {
    const char* q = p_;
    if (end_ - q < 2 || *q != '"') return false;
    const char* const start = ++q;
    // Near the end, the general path: the quick step reads up to 32 bytes on.
    if (!skipPlainBytes(q, end_, 32)) return false;
    if (q[0] != '"' || q[1] != ':') return false;
    const char* const first = q + 2;
    const char* d = first;
    uint64_t v = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*d) - '0') < 10 && d - first < 18; ++d)
      v = v * 10 + digit;
    if (d == first || (*first == '0' && d - first > 1) || (*d != ',' && *d != '}')) return false;
    name = {start, static_cast<size_t>(q - start)};
    n = static_cast<int64_t>(v);
    p_ = d;
    return true;
  }

  // The JSON number grammar, without converting.
  bool scanNumber() {
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0') ++p_;
    else while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
    }
    return true;
  }
  bool digits() {
    const char* start = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > start;
  }
  bool literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }
  bool hex4(uint32_t& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  static void appendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
      s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  const char* p_;
  const char* end_;
  std::string name_, skip_;
};

// A "keys" member name: a decimal integer, optionally signed.
bool keyCode(std::string_view name, KeyCode& out) {
  const char* b = name.data();
  const char* e = b + name.size();
  if (b < e && *b == '+') ++b;
  if (b == e || (*b == '-' && (b + 1 == e || b != name.data()))) return false;  // "-", "+-5"
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

bool keysObject(Reader& r, KeyPresses& keys) {
  const bool ok = r.integerMembers([&](std::string_view name, int64_t n) {
    KeyCode code;
    if (!keyCode(name, code)) return false;
    keys[code] = n;
    return true;
  });
  keys.shrinkToFit();
  return ok;
}

bool wordsObject(Reader& r, WordCounts::Builder& builder, WordCounts& words) {
  const bool ok = r.integerMembers([&](std::string_view name, int64_t n) {
    builder.add(name, n);
    return true;
  });
  words = builder.finish();  // also empties the builder after a failure
  return ok;
}

bool hoursArray(Reader& r, std::vector<int64_t>& hours) {
  hours.clear();
  if (!r.take('[')) return false;
  if (!r.take(']')) {
    do {
      int64_t n;
      if (!r.integer(n)) return false;
      hours.push_back(n);
    } while (r.take(','));
    if (!r.take(']')) return false;
  }
  if (hours.size() < 24) hours.resize(24, 0);  // hand-edited files: pad with zeros
  return true;
}

// The fields shared by the day object and the older record; `activeName`
// and `peakName` differ between the two layouts.
bool dayObject(Reader& r, WordCounts::Builder& builder, Day& d, bool oldLayout) {
  enum : unsigned { kKeys = 1, kWords = 2, kTotal = 4, kWordCount = 8, kSentences = 16,
                    kChars = 32, kActive = 64, kPeak = 128, kHours = 256 };
  const std::string_view activeName = oldLayout ? "activeSeconds" : "active";
  const std::string_view peakName = oldLayout ? "peakWPM" : "peak";
  unsigned seen = 0;
  const bool ok = r.object([&](std::string_view name) {
    if (name == "keys") return seen |= kKeys, d.keys.clear(), keysObject(r, d.keys);
    if (name == "words") return seen |= kWords, wordsObject(r, builder, d.words);
    if (name == "total") return seen |= kTotal, r.integer(d.total);
    if (name == "wordCount") return seen |= kWordCount, r.integer(d.wordCount);
    if (name == "sentences") return seen |= kSentences, r.integer(d.sentences);
    if (name == "chars") return seen |= kChars, r.integer(d.chars);
    if (name == activeName) return seen |= kActive, r.number(d.active);
    if (name == peakName) return seen |= kPeak, r.number(d.peak);
    if (!oldLayout && name == "hours") return seen |= kHours, hoursArray(r, d.hours);
    return r.skipValue();
  });
  const unsigned required = oldLayout ? 255u : 511u;
  return ok && (seen & required) == required;
}

}  // namespace

// ---------------------------------------------------------------- codec

namespace {

// Appends the members of a "days" object: every record of `days`, or those
// under `only` when given.
bool encodeMembers(Writer& w, const std::map<QString, Day>& days, const std::set<QString>* only) {
  bool first = true;
  for (const auto& [key, day] : days) {
    if (only && only->count(key) == 0) continue;
    if (!first) w.ch(',');
    first = false;
    if (!encodeDay(w, key, day)) return false;
  }
  return true;
}

// Reads a "days"-shaped object into `days`.
bool daysObject(Reader& r, WordCounts::Builder& builder, std::map<QString, Day>& days) {
  days.clear();
  return r.object([&](std::string_view key) {
    const QString k = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    Day d;
    if (!dayObject(r, builder, d, false)) return false;
    days.insert_or_assign(k, std::move(d));
    return true;
  });
}

// The processors this process may run on (its affinity mask, which a
// container or taskset narrows), else all the machine's.
size_t usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<size_t>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Threads to decode a document of `bytes` on: one per 7 MB (a thread decodes
// about 100 MB a second), as each one costs CPU of its own; at most one per
// processor it may run on, less one for a thread that will help (see
// SectionDecode), and four in all, past which more threads cost more CPU
// and gain little time.
size_t decodeThreads(size_t bytes, bool helped = false) {
  const size_t usable = usableProcessors();
  const size_t processors = helped && usable > 1 ? usable - 1 : usable;
  return std::clamp<size_t>(bytes / (7 << 20), 1, std::min<size_t>(processors, 4));
}

// Runs work(0) … work(n - 1) at once, work(0) on this thread, and returns
// when all are done.
template <class Work>
void onThreads(size_t n, const Work& work) {
  std::vector<std::thread> pool;
  for (size_t t = 1; t < n; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& t : pool) t.join();
}

// Reads the bytes of a whole file. Missing: ENOENT in `error`; something
// other than a regular file there: `notAFile`.
struct FileBytes {
  QByteArray bytes;
  int error = 0;
  bool notAFile = false;
};
FileBytes readWhole(int fd);
FileBytes readWhole(const QString& path) {
  const platform::OpenedToRead file = platform::openToRead(path);
  if (file.error != 0) return {{}, file.error, file.notAFile};
  return readWhole(file.fd);
}
// Reads `fd`, a regular file, from its start to the size it has now, and
// closes it. A file that grows meanwhile is being written by someone: EAGAIN.
// A document of ours opens with '{' after any whitespace; a file that does
// not (a sparse file of zeros, something else) is not read past its first
// block, which is all the decoders need to refuse it.
FileBytes readWhole(int fd) {
  FileBytes out;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.error = errno;
    ::close(fd);
    return out;
  }
  char head[4096];
  const ssize_t headSize =
      ::pread(fd, head, static_cast<size_t>(std::min<off_t>(st.st_size, sizeof head)), 0);
  const std::string_view start(head, static_cast<size_t>(std::max<ssize_t>(headSize, 0)));
  const size_t opening = start.find_first_not_of(" \t\n\r");
  if (opening != std::string_view::npos && start[opening] != '{') {
    out.bytes = QByteArray(start.data(), static_cast<qsizetype>(start.size()));
    ::close(fd);
    return out;
  }
  out.bytes.resize(static_cast<qsizetype>(st.st_size));
  qsizetype got = 0;
  while (out.error == 0 && got < out.bytes.size()) {
    const ssize_t n = ::read(fd, out.bytes.data() + got, static_cast<size_t>(out.bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.error = errno;
      break;
    }
    if (n == 0) break;  // shrank
    got += n;
  }
  char more;
  if (out.error == 0 && got == out.bytes.size() && ::read(fd, &more, 1) > 0) out.error = EAGAIN;
  ::close(fd);
  out.bytes.resize(got);
  if (out.error != 0) out.bytes.clear();
  return out;
}

// A file we may not read (another owner, a mode that denies us) is ours to
// set aside; any other failure to read (EIO, EMFILE, ENOMEM…) may pass.
bool deniedToUs(int error) { return error == EACCES || error == EPERM; }

// Which file a path named: replacing it (a rename over it) or writing to it
// changes one of these.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  explicit FileIdentity(const struct stat& st)
      : device(st.st_dev), inode(st.st_ino), size(st.st_size), modified(st.st_mtim), changed(st.st_ctim) {}
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

// What reading stats.json found; an old-layout record is filed under its
// day by load().
struct StatsRead {
  StatsFile::Loaded status = StatsFile::Loaded::missing;
  std::map<QString, Day> days;  // the current layout
  std::optional<Day> old;       // the older layout's record
  int error = 0;
};

class SectionDecode;

// Where a decode offers its sections to a thread that waits for it.
struct HelpWanted {
  std::mutex mutex;
  std::shared_ptr<SectionDecode> decode;
};

// The one read-ahead of the process (see StatsFile::readAhead). Its thread
// is detached and owns the promise of what it read: a process that exits
// without loading (a second instance) does not wait for it.
struct ReadAhead {
  QString path;
  std::optional<FileIdentity> identity;
  std::future<StatsRead> read;
  std::shared_ptr<HelpWanted> help = std::make_shared<HelpWanted>();

  static ReadAhead& shared() {
    static ReadAhead readAhead;
    return readAhead;
  }

  // What was read ahead of `path` when the file there is still the one
  // read, once; else nothing.
  std::optional<StatsRead> take(const QString& wanted);
};

}  // namespace

QByteArray StatsFile::encode(const std::map<QString, Day>& days) {
  Writer w;
  w.raw("{\"days\":{");
  if (!encodeMembers(w, days, nullptr)) return {};
  w.raw("}}");
  return QByteArray(w.text().data(), static_cast<qsizetype>(w.text().size()));
}

QByteArray StatsFile::encodeJournal(const std::map<QString, Day>& days, const std::set<QString>& keys,
                                    const std::map<QString, Day>& added) {
  Writer w;
  w.raw("{\"days\":{");
  if (!encodeMembers(w, days, &keys)) return {};
  w.raw("}");
  if (!added.empty()) {
    w.raw(",\"added\":{");
    if (!encodeMembers(w, added, nullptr)) return {};
    w.raw("}");
  }
  w.raw("}");
  return QByteArray(w.text().data(), static_cast<qsizetype>(w.text().size()));
}

namespace {

constexpr std::string_view kOwnHead = "{\"days\":{", kOwnTail = "}}";

struct Member {
  QString key;
  Day day;
};

// Decodes a run of day members, `"key":{...},"key":{...}` without a comma at
// either end, onto `out`. Stops early, false, once `stop` is set (another
// run failed).
bool decodeRun(const char* begin, const char* end, WordCounts::Builder& builder,
               std::vector<Member>& out, const std::atomic<bool>* stop = nullptr) {
  Reader r(begin, end);
  std::string scratch;
  do {
    std::string_view key;
    if ((stop && stop->load(std::memory_order_relaxed)) || !r.string(key, scratch) || !r.take(':'))
      return false;
    out.push_back({QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), Day()});
    if (!dayObject(r, builder, out.back().day, false)) return false;
  } while (r.take(','));
  return r.atEnd();
}

// Moves decoded members into `days`, in order: a key given twice keeps its
// last record.
void addMembers(std::map<QString, Day>& days, std::vector<Member>& members) {
  for (Member& m : members) days.insert_or_assign(days.end(), std::move(m.key), std::move(m.day));
  members.clear();
}

// A long history is decoded on several threads. The document as this
// program writes it, {"days":{members}} with nothing around, is cut into one
// run of members per thread where a day member seems to start (`},"` and a
// digit), and each thread reads its run as a list of members. The
// member-list grammar has a single parse, so when every run reads, the runs
// joined by their commas read as the whole, with the same members in the
// same order. When any run does not read (a damaged file, or a cut that fell
// elsewhere), the careful path decides: nullopt.
std::optional<std::map<QString, Day>> decodeOwnLayoutInRuns(const QByteArray& json, size_t threads) {
  const std::string_view doc(json.constData(), static_cast<size_t>(json.size()));
  if (doc.size() < kOwnHead.size() + kOwnTail.size() + 2 || !doc.starts_with(kOwnHead) ||
      !doc.ends_with(kOwnTail))
    return std::nullopt;
  const char* const begin = json.constData() + kOwnHead.size();
  const char* const end = json.constData() + json.size() - kOwnTail.size();
  std::vector<const char*> cuts{begin};  // run i is [cuts[i], cuts[i + 1] - 1): the comma dropped
  for (size_t i = 1; i < threads; ++i) {
    const char* from = std::max(cuts.back(), begin + (end - begin) * static_cast<ptrdiff_t>(i) /
                                                         static_cast<ptrdiff_t>(threads));
    for (const char* p = from; p + 3 < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, '}', static_cast<size_t>(end - 3 - p)));
      if (!p) break;
      if (p[1] == ',' && p[2] == '"' && p[3] >= '0' && p[3] <= '9') {
        cuts.push_back(p + 2);
        break;
      }
    }
    if (cuts.back() < from) break;
  }
  cuts.push_back(end + 1);

  const size_t runs = cuts.size() - 1;
  std::vector<std::vector<Member>> members(runs);
  std::atomic<bool> failed{false};
  const std::shared_ptr<WordCounts::Memo> memo = WordCounts::newMemo(doc.size());
  auto work = [&](size_t run) {
    WordCounts::Builder builder(memo);
    if (!decodeRun(cuts[run], cuts[run + 1] - 1, builder, members[run], &failed)) failed = true;
  };
  onThreads(runs, work);
  if (failed) return std::nullopt;

  std::map<QString, Day> days;
  for (std::vector<Member>& run : members) addMembers(days, run);
  return days;
}

// Any other document: the "days" object is cut at its members (a quick scan
// of nesting and strings), and each thread decodes its share of the day
// objects strictly. The result is the same as one strict pass: the scan
// checks everything between the day objects, and each span must hold exactly
// one valid day object.
std::optional<std::map<QString, Day>> decodeSavedInParallel(const QByteArray& json, size_t threads) {
  if (auto days = decodeOwnLayoutInRuns(json, threads)) return days;
  struct Span {
    QString key;
    const char* begin;
    const char* end;
  };
  std::vector<Span> spans;
  Reader r(json.constData(), json.constData() + json.size());
  bool sawDays = false;
  const bool ok = r.object([&](std::string_view name) {
    if (name != "days") return r.skipValue();
    sawDays = true;
    spans.clear();
    return r.object([&](std::string_view key) {
      Span span{QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), nullptr, nullptr};
      r.ws();
      span.begin = r.position();
      if (!r.skipObjectFast()) return false;
      span.end = r.position();
      spans.push_back(std::move(span));
      return true;
    });
  });
  if (!ok || !sawDays || !r.atEnd()) return std::nullopt;

  std::vector<Day> decoded(spans.size());
  std::atomic<bool> failed{false};
  const std::shared_ptr<WordCounts::Memo> memo = WordCounts::newMemo(static_cast<size_t>(json.size()));
  auto work = [&](size_t first) {
    WordCounts::Builder builder(memo);
    for (size_t i = first; i < spans.size() && !failed.load(std::memory_order_relaxed); i += threads) {
      Reader day(spans[i].begin, spans[i].end);
      if (!dayObject(day, builder, decoded[i], false) || !day.atEnd()) failed = true;
    }
  };
  onThreads(threads, work);
  if (failed) return std::nullopt;

  std::map<QString, Day> days;
  for (size_t i = 0; i < spans.size(); ++i)  // a key given twice keeps its last record
    days.insert_or_assign(std::move(spans[i].key), std::move(decoded[i]));
  return days;
}

// The last place in [begin, end) where a day member seems to start: the
// quote of `},"` and a digit. Null when there is none.
const char* lastMemberStart(const char* begin, const char* end) {
  for (const char* p = end - 4; p >= begin; --p) {
    p = static_cast<const char*>(::memrchr(begin, '}', static_cast<size_t>(p - begin + 1)));
    if (!p) return nullptr;
    if (p[1] == ',' && p[2] == '"' && p[3] >= '0' && p[3] <= '9') return p + 2;
  }
  return nullptr;
}

// What reading a statistics file found: its records in the current layout,
// or, when they did not decode so, the whole bytes (for the older layout).
struct FileRecords {
  int error = 0;  // errno of a failed read
  std::optional<std::map<QString, Day>> days;
  QByteArray bytes;  // when `days` is empty and the read did not fail
};

// Reads [at, at + n) of `fd` into `out`: false at a failure (errno in
// *error) or an early end (*error 0).
bool readAt(int fd, char* out, size_t n, off_t at, int* error) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, out, n, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      *error = got < 0 ? errno : 0;
      return false;
    }
    out += got, n -= static_cast<size_t>(got), at += got;
  }
  return true;
}

// The first place in [at, end) of `fd` where a day member seems to start
// (see lastMemberStart); `end` when there is none, -1 when a read failed.
off_t firstMemberStart(int fd, off_t at, off_t end, int* error) {
  constexpr size_t kWindow = 64 << 10;
  std::vector<char> window(kWindow);
  for (off_t from = at - 2; from + 3 < end; from += kWindow - 3) {  // windows overlap by 3
    const size_t n = static_cast<size_t>(std::min<off_t>(kWindow, end - from));
    if (!readAt(fd, window.data(), n, from, error)) return -1;
    for (const char* p = window.data(); p + 3 < window.data() + n; ++p) {
      p = static_cast<const char*>(std::memchr(p, '}', static_cast<size_t>(window.data() + n - 3 - p)));
      if (!p) break;
      if (p[1] == ',' && p[2] == '"' && p[3] >= '0' && p[3] <= '9')
        return from + (p + 2 - window.data());
    }
  }
  return end;
}

// Decodes [from, to) of `fd`, a run of day members without a comma at either
// end, as it is read: a chunk at a time, each run of whole members in it as
// soon as it has arrived. False when a read fails (errno in *error) or the
// members do not read.
bool decodeSection(int fd, off_t from, off_t to, WordCounts::Builder& builder,
                   std::vector<char>& buffer, std::vector<Member>& out, int* error) {
  // Each thread holds a chunk (and the member cut at its end) in `buffer`:
  // fresh pages, each faulted in at a cost; larger reads save nothing
  // measurable.
  constexpr size_t kChunk = 256 << 10;
  size_t held = 0;  // [0, held) of `buffer`: read, not yet decoded
  for (off_t at = from; at < to;) {
    const size_t n = static_cast<size_t>(std::min<off_t>(kChunk, to - at));
    if (buffer.size() < held + n) buffer.resize(held + n);
    if (!readAt(fd, buffer.data() + held, n, at, error)) return false;
    at += static_cast<off_t>(n);
    held += n;
    const char* const begin = buffer.data();
    const char* const end = begin + held;
    // All that is left at the section's end, else up to the last member
    // start read so far (none yet: read on).
    const char* next = at == to ? end : lastMemberStart(begin, end);
    if (!next) continue;
    if (!decodeRun(begin, next == end ? end : next - 1, builder, out))  // the comma dropped
      return false;
    held = static_cast<size_t>(end - next);
    std::memmove(buffer.data(), next, held);
  }
  return true;
}

// The decode of a file's sections, shared out: each thread that helps takes
// the next section not yet taken, with a buffer and a builder of its own,
// until none is left. The threads started for it help, and so does a thread
// that waits for its records and would otherwise sit idle (the app's main
// thread, see ReadAhead). All share one memo of the words.
class SectionDecode {
 public:
  SectionDecode(int fd, std::vector<off_t> cuts, off_t size)
      : fd_(fd), cuts_(std::move(cuts)), count_(cuts_.size() - 1), members_(count_),
        errors_(count_, 0), memo_(WordCounts::newMemo(static_cast<size_t>(size))) {}

  void help() {
    WordCounts::Builder builder(memo_);
    std::vector<char> buffer;
    for (size_t i; (i = next_.fetch_add(1)) < count_;) {
      const off_t from = cuts_[i], to = cuts_[i + 1] - 1;
      if (!failed_ && !decodeSection(fd_, from, to, builder, buffer, members_[i], &errors_[i]))
        failed_ = true;
      if (done_.fetch_add(1) + 1 == count_) done_.notify_all();
    }
  }
  // Once every section is decoded: false when one did not read (an errno in
  // *error when a read failed); else its records, in order, are moved to `days`.
  bool finish(std::map<QString, Day>& days, int* error) {
    for (size_t d; (d = done_.load()) < count_;) done_.wait(d);
    for (int e : errors_)
      if (e != 0) *error = e;
    if (failed_) return false;
    for (std::vector<Member>& section : members_) addMembers(days, section);
    return true;
  }

 private:
  const int fd_;
  const std::vector<off_t> cuts_;  // section i is [cuts_[i], cuts_[i + 1] - 1): the comma dropped
  const size_t count_;
  std::vector<std::vector<Member>> members_;
  std::vector<int> errors_;
  const std::shared_ptr<WordCounts::Memo> memo_;
  std::atomic<size_t> next_{0}, done_{0};
  std::atomic<bool> failed_{false};
};

// The records of a document in this program's own form ({"days":{members}},
// nothing around) of `size` bytes at `fd`, decoded as they are read: cut
// where members start (as in decodeOwnLayoutInRuns) into a section a thread
// or, for a long one, up to 16 of a MB or more, which `threads` threads
// (and any thread waiting at `wanted`) read a chunk at a time, so a long
// history is never held in memory whole (its bytes would add more to the
// peak than its records).
// nullopt when the file is not in that form, its members do not all read,
// or it holds more than `size` bytes; *error set when a read failed.
std::optional<std::map<QString, Day>> decodeOwnFile(int fd, off_t size, size_t threads,
                                                    HelpWanted* wanted, int* error) {
  char head[kOwnHead.size()], tail[kOwnTail.size()], more;
  if (size < static_cast<off_t>(kOwnHead.size() + kOwnTail.size() + 2) ||
      !readAt(fd, head, sizeof head, 0, error) || std::string_view(head, sizeof head) != kOwnHead ||
      !readAt(fd, tail, sizeof tail, size - static_cast<off_t>(sizeof tail), error) ||
      std::string_view(tail, sizeof tail) != kOwnTail)
    return std::nullopt;
  const off_t begin = static_cast<off_t>(kOwnHead.size());
  const off_t end = size - static_cast<off_t>(kOwnTail.size()) + 1;  // as if a comma followed
  const auto sections = std::max(static_cast<off_t>(threads), std::min<off_t>(size >> 20, 16));
  std::vector<off_t> cuts{begin};
  for (off_t i = 1; i < sections; ++i) {
    const off_t cut = firstMemberStart(fd, begin + (end - begin) * i / sections, end - 1, error);
    if (cut < 0) return std::nullopt;
    if (cut > cuts.back() && cut < end - 1) cuts.push_back(cut);
  }
  cuts.push_back(end);

  const auto decode = std::make_shared<SectionDecode>(fd, std::move(cuts), size);
  if (wanted) {
    std::lock_guard lock(wanted->mutex);
    wanted->decode = decode;
  }
  onThreads(threads, [&decode](size_t) { decode->help(); });
  std::map<QString, Day> days;
  const bool read = decode->finish(days, error);  // a helper may still hold a section
  if (wanted) {
    std::lock_guard lock(wanted->mutex);
    wanted->decode.reset();
  }
  if (!read || readAt(fd, &more, 1, size, error) || *error != 0) return std::nullopt;
  return days;
}

std::optional<StatsRead> ReadAhead::take(const QString& wanted) {
  if (!read.valid()) return std::nullopt;
  // Waiting, this thread would sit idle: it decodes sections meanwhile.
  std::shared_ptr<SectionDecode> decode;
  {
    std::lock_guard lock(help->mutex);
    decode = help->decode;
  }
  if (decode) decode->help();
  StatsRead out = read.get();
  struct stat st {};
  if (wanted != path || ::stat(QFile::encodeName(wanted).constData(), &st) != 0 ||
      !(FileIdentity(st) == *identity))
    return std::nullopt;
  return out;
}

// Reads the statistics file open at `fd`, and closes it: in this program's
// own form as it is read, any other document whole, decoded strictly.
// `threads` as for StatsFile().
FileRecords readRecords(int fd, int threads, HelpWanted* wanted) {
  FileRecords out;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.error = errno;
    ::close(fd);
    return out;
  }
  const size_t started = threads > 0 ? static_cast<size_t>(threads)
                                     : decodeThreads(static_cast<size_t>(st.st_size), wanted);
  out.days = decodeOwnFile(fd, st.st_size, started, wanted, &out.error);
  if (!out.days && out.error == 0 && ::lseek(fd, 0, SEEK_SET) != 0) out.error = errno;
  if (out.days || out.error != 0) {
    ::close(fd);
    return out;
  }
  FileBytes file = readWhole(fd);
  out.error = file.error;
  if (file.error == 0) {
    out.days = StatsFile::decodeSaved(file.bytes);
    if (!out.days) out.bytes = std::move(file.bytes);
  }
  return out;
}

// What reading the statistics file that `file` opened found (see
// readRecords); the file is closed.
StatsRead readStats(const platform::OpenedToRead& file, int threads, HelpWanted* wanted = nullptr) {
  StatsRead out;
  FileRecords records;
  if (file.error != 0) records.error = file.error;
  else records = readRecords(file.fd, threads, wanted);
  out.error = records.error;
  if (records.error == ENOENT) return out;
  if (records.error != 0) {
    out.status = file.notAFile || deniedToUs(records.error) ? StatsFile::Loaded::unreadable
                                                             : StatsFile::Loaded::unavailable;
  } else if (records.days) {
    out.status = StatsFile::Loaded::current;
    out.days = std::move(*records.days);
  } else if ((out.old = StatsFile::decodeOld(records.bytes))) {
    out.status = StatsFile::Loaded::old;
  } else {
    out.status = StatsFile::Loaded::unreadable;
  }
  return out;
}

}  // namespace

std::optional<std::map<QString, Day>> StatsFile::decodeSaved(const QByteArray& json, int threads) {
  if (threads == 0 && decodeThreads(static_cast<size_t>(json.size())) > 1)
    threads = static_cast<int>(decodeThreads(static_cast<size_t>(json.size())));
  if (threads > 0) return decodeSavedInParallel(json, static_cast<size_t>(threads));
  Reader r(json.constData(), json.constData() + json.size());
  WordCounts::Builder builder;
  std::map<QString, Day> days;
  bool sawDays = false;
  const bool ok = r.object([&](std::string_view name) {
    if (name != "days") return r.skipValue();
    sawDays = true;
    return daysObject(r, builder, days);
  });
  if (!ok || !sawDays || !r.atEnd()) return std::nullopt;
  return days;
}

std::optional<StatsFile::JournalRecords> StatsFile::decodeJournal(const QByteArray& json) {
  Reader r(json.constData(), json.constData() + json.size());
  WordCounts::Builder builder;
  JournalRecords j;
  bool sawDays = false;
  const bool ok = r.object([&](std::string_view name) {
    if (name == "days") return sawDays = true, daysObject(r, builder, j.days);
    if (name == "added") return daysObject(r, builder, j.added);
    return r.skipValue();
  });
  if (!ok || !sawDays || !r.atEnd()) return std::nullopt;
  return j;
}

void StatsFile::applyJournal(std::map<QString, Day>& days, JournalRecords journal) {
  for (auto& [key, day] : journal.days) days.insert_or_assign(key, std::move(day));
  for (const auto& [key, day] : journal.added) days[key].add(day);
}

std::optional<Day> StatsFile::decodeOld(const QByteArray& json) {
  Reader r(json.constData(), json.constData() + json.size());
  WordCounts::Builder builder;
  Day d;
  if (!dayObject(r, builder, d, true) || !r.atEnd()) return std::nullopt;
  d.hours.assign(24, 0);
  return d;
}

// ---------------------------------------------------------------- file

StatsFile::StatsFile(QString path, int threads) : path_(std::move(path)), threads_(threads) {}

void StatsFile::readAhead(const QString& path) {
  ReadAhead& r = ReadAhead::shared();
  if (r.read.valid()) r.read.get();
  r.identity.reset();
  // Nothing to read ahead when it does not open as a file: load() finds the
  // same at no cost.
  const platform::OpenedToRead file = platform::openToRead(path);
  if (file.error != 0) return;
  r.path = path;
  r.identity.emplace(file.st);
  std::promise<StatsRead> promise;
  r.read = promise.get_future();
  std::thread([file, promise = std::move(promise), help = r.help]() mutable {
    promise.set_value(readStats(file, 0, help.get()));
  }).detach();
}

StatsFile::LoadResult StatsFile::load(double now) {
  setAsideFirst_ = false;
  platform::removeStaleTemporaries(path_);
  std::optional<StatsRead> read = ReadAhead::shared().take(path_);
  if (!read) read = readStats(platform::openToRead(path_), threads_);
  LoadResult result{read->status, std::move(read->days), read->error};
  if (read->old && read->old->total > 0) result.days.emplace(daykey::at(now), std::move(*read->old));
  if (result.status == Loaded::unreadable) {
    // Kept aside at once, so that the user is told at start; when it cannot
    // be moved now, the next save tries again and writes nothing until then.
    setAsideFirst_ = true;
    moveAside();
  }
  return result;
}

bool StatsFile::moveAside() {
  if (QFileInfo::exists(path_)) {
    const QString aside = platform::setAside(path_);
    if (aside.isEmpty()) return false;
    setAsidePath_ = aside;
  }
  setAsideFirst_ = false;
  return true;
}

StatsFile::Saved StatsFile::save(const std::map<QString, Day>& days, int* error) {
  // Never replace a file we could not read: move it aside first, and if
  // that fails, write nothing.
  if (setAsideFirst_ && !moveAside()) {
    if (error) *error = errno;
    return Saved::writeFailed;
  }
  return write(path_, days, error);
}

StatsFile::JournalLoad StatsFile::loadJournal(const QString& path) {
  platform::removeStaleTemporaries(path);
  JournalLoad out;
  const FileBytes file = readWhole(path);
  out.error = file.error;
  if (file.error == ENOENT) return out;
  if (file.error == 0) {
    if (auto records = decodeJournal(file.bytes)) {
      out.status = Loaded::current;
      out.records = std::move(*records);
    } else {
      out.status = Loaded::unreadable;
    }
  } else {
    out.status = file.notAFile || deniedToUs(file.error) ? Loaded::unreadable : Loaded::unavailable;
  }
  return out;
}

QString StatsFile::takeSetAside() { return std::exchange(setAsidePath_, QString()); }

StatsFile::Saved StatsFile::write(const QString& path, const std::map<QString, Day>& days, int* error) {
  // Encoded a few days at a time and streamed to the file, so a save of a
  // long history never holds a second copy of it in memory.
  constexpr size_t kChunk = 1 << 20;
  platform::SafeWriter out(path);
  Writer w;
  w.raw("{\"days\":{");
  bool first = true;
  for (const auto& [key, day] : days) {
    if (!first) w.ch(',');
    first = false;
    if (!encodeDay(w, key, day)) return Saved::encodingFailed;
    if (w.text().size() >= kChunk) {
      out.write(QByteArrayView(w.text().data(), static_cast<qsizetype>(w.text().size())));
      w.clear();
    }
  }
  w.raw("}}");
  out.write(QByteArrayView(w.text().data(), static_cast<qsizetype>(w.text().size())));
  const bool ok = out.commit();
  if (error) *error = out.error();
  return ok ? Saved::written : Saved::writeFailed;
}
