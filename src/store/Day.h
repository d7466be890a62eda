// Day: the statistics of one calendar day, the only unit in which typing is
// stored. A value type: copying a Day never shares mutable state.
//
// Invariants: `hours` holds at least 24 slots (a shorter stored list is padded
// with zeros when read; entries past the 24th are kept untouched). For a
// record built by counting, `keys` and the 24 `hours` each add up to `total`.
//
// Words dominate the size of a long history (tens of thousands of distinct
// words, millions of day entries), so WordCounts keeps them compactly: every
// distinct word is stored once in a process-wide pool that never shrinks, and
// a WordCounts is a shared, copy-on-write list of (word id, count) sorted by
// id (packed to ~1.2 bytes a word when read from the file), so copying a Day is
// cheap. Enumeration order is not defined. WordCounts may be used from
// several threads (each object by one thread at a time); the pool is locked
// only when a word is looked up by its text.
#pragma once

#include "store/KeyPresses.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A sum of counts that stops at the 64-bit limits instead of wrapping: sums
// of positive counts never turn negative, however large the stored totals.
inline int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

// Word (UTF-8, already lower-cased by the counting) to count.
class WordCounts {
 public:
  WordCounts();
  WordCounts(const WordCounts&);
  WordCounts& operator=(const WordCounts&);
  WordCounts(WordCounts&&) noexcept;
  WordCounts& operator=(WordCounts&&) noexcept;
  ~WordCounts();

  // Adds n to the word's count (a new word starts from 0).
  void add(std::string_view word, int64_t n);
  void addAll(const WordCounts& other);
  // The sum of `lists`, the same as adding them in this order with addAll()
  // onto an empty list, made in one pass over each list into a table indexed
  // by word id: adding many long lists one by one merges the growing sum
  // with each of them. A single non-empty list is shared, not copied.
  static WordCounts sumOf(const std::vector<const WordCounts*>& lists);
  int64_t count(std::string_view word) const;  // 0 when absent
  size_t size() const;
  bool empty() const;
  // Calls f(word, count) once per word, in no defined order. The views stay
  // valid for the life of the process (the pool's text).
  void forEach(const std::function<void(std::string_view, int64_t)>& f) const;
  // Calls f(word, count, countIn) once per word of this list, with countIn
  // its count in `in` (0 when absent), in no defined order. Costs a search of
  // `in` per word of this list when `in` is in its flat form (a list being
  // added to, or a sum made of many), else one pass over `in`; no lookup of
  // the words' text.
  void forEachWithCountIn(const WordCounts& in,
                          const std::function<void(std::string_view, int64_t, int64_t)>& f) const;
  // The same in batches of up to 32 words: f(words, counts, n). For hot
  // loops over millions of words (writing the statistics file).
  void forEachBatch(
      const std::function<void(const std::string_view*, const int64_t*, size_t)>& f) const;

  bool operator==(const WordCounts& other) const;

  // The words a decode has met, with their pool ids, in front of the pool's
  // locks: sized for a document of `bytes`, and shared by the builders of
  // one decode, one per thread (it takes no lock).
  class Memo;
  static std::shared_ptr<Memo> newMemo(size_t bytes);

  // Builds a whole list at once: the decoder's fast path. Words are looked
  // up through a memo, and the list is packed once. A word given twice keeps
  // its last count. One thread at a time.
  class Builder {
   public:
    Builder();  // with a small memo of its own
    explicit Builder(std::shared_ptr<Memo> memo);
    ~Builder();
    void add(std::string_view word, int64_t n);
    WordCounts finish();  // leaves the builder empty, ready for the next list

   private:
    // 8 bytes, as sorting moves them: a count below 2^31 in `small`, any
    // other kBig and its index in bigCounts_.
    struct Item {
      static constexpr uint32_t kBig = 0x80000000u;
      uint32_t id;
      uint32_t small;
    };
    void sortById();
    std::shared_ptr<Memo> memo_;
    std::vector<Item> items_, sorted_;  // sorted_: scratch of sortById()
    std::vector<int64_t> bigCounts_;
    std::vector<uint8_t> packed_;       // scratch of finish()
  };

 private:
  struct Rep;
  Rep& mutableRep();  // unshares first
  std::shared_ptr<Rep> rep_;  // copy-on-write
};

struct Day {
  KeyPresses keys;                  // presses per virtual key code
  WordCounts words;                 // words of two or more characters
  int64_t total = 0;                // counted presses, modifiers included
  int64_t wordCount = 0;            // words ended (one character or more)
  int64_t sentences = 0;            // sentence ends after at least one word
  int64_t chars = 0;                // counted character key-downs
  double active = 0;                // seconds of typing
  double peak = 0;                  // highest smoothed live words per minute
  std::vector<int64_t> hours = std::vector<int64_t>(24, 0);  // presses by local hour

  // Adds `o` into this record: maps and counters summed (saturating at the
  // 64-bit limits), peak the larger,
  // hours slot by slot over the first 24 slots.
  void add(const Day& o);
  // The sum of `records`, the same as adding them in this order with add()
  // onto an empty record (the words by WordCounts::sumOf).
  static Day sumOf(const std::vector<const Day*>& records);
  // `active` as "59m" or "2h 5m" (whole minutes cut toward zero).
  QString activeText() const;
  // (chars / 5) / (active / 60) when active > 5 s, else 0.
  double averageWPM() const;

  bool operator==(const Day& o) const;

 private:
  void addAllButWords(const Day& o);
};
