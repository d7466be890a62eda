#include "store/Day.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// The process-wide pool of distinct words. A word gets a 32-bit id the first
// time it is seen and keeps it (and its bytes) for the life of the process.
// The words are spread over shards by hash, each with its own lock, table
// and arena, so that several threads decoding days intern at once. An id
// maps to its word's text in the arena, stored as its length (a varint) then
// its bytes: 8 bytes an id beside the text. Reading a
// word by id takes no lock: ids live in fixed blocks that are never moved,
// and an id only reaches a reader through a WordCounts handed over after the
// id was published (under its shard's lock, which any other interner of the
// same word takes before it sees the id).
class WordPool {
 public:
  static WordPool& shared() {
    static WordPool* pool = new WordPool;  // never destroyed: words outlive statics
    return *pool;
  }

  uint32_t intern(std::string_view w) { return intern(w, hash(w)); }
  // `h` is hash(w).
  uint32_t intern(std::string_view w, uint32_t h) {
    Shard& shard = shards_[h >> (32 - kShardBits)];
    std::lock_guard lock(shard.mutex);
    if ((shard.count + 1) * 4 > shard.table.size() * 3) shard.grow();
    const size_t mask = shard.table.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = shard.table[i];
      if (s.idPlusOne == 0) {
        const uint32_t id = next_.fetch_add(1, std::memory_order_relaxed);
        publish(id, shard.store(w));
        ++shard.count;
        s = {h, id + 1};
        return id;
      }
      if (s.hash == h && word(s.idPlusOne - 1) == w) return s.idPlusOne - 1;
    }
  }

  // UINT32_MAX when the word was never interned.
  uint32_t find(std::string_view w) {
    const uint32_t h = hash(w);
    Shard& shard = shards_[h >> (32 - kShardBits)];
    std::lock_guard lock(shard.mutex);
    if (shard.table.empty()) return UINT32_MAX;
    const size_t mask = shard.table.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = shard.table[i];
      if (s.idPlusOne == 0) return UINT32_MAX;
      if (s.hash == h && word(s.idPlusOne - 1) == w) return s.idPlusOne - 1;
    }
  }

  // The first 8 bytes (zero-padded) and, past 8 bytes, the last 8: with the
  // length, the whole of a word of up to 16 bytes. Loads of fixed sizes only
  // (overlapping for short words), never past the word.
  static void ends(std::string_view w, uint64_t& head, uint64_t& tail) {
    const auto* p = reinterpret_cast<const unsigned char*>(w.data());
    const size_t n = w.size();
    tail = 0;
    if (n >= 8) {
      head = load<uint64_t>(p);
      if (n > 8) tail = load<uint64_t>(p + n - 8);
    } else if (n >= 4) {
      head = load<uint32_t>(p) | uint64_t{load<uint32_t>(p + n - 4)} << (8 * (n - 4));
    } else if (n > 0) {
      head = uint64_t{p[0]} | uint64_t{p[n / 2]} << (8 * (n / 2)) |
             uint64_t{p[n - 1]} << (8 * (n - 1));
    } else {
      head = 0;
    }
  }
  static uint32_t hash(std::string_view w) {
    uint64_t head, tail;
    ends(w, head, tail);
    return hash(w, head, tail);
  }
  // From the word's ends() and, past 16 bytes, the 8-byte steps between,
  // each mixed by a multiply: words are short, and a byte a step was a large
  // part of decoding a long history. The top bits pick the shard; the memo
  // below keeps them as its tag.
  static uint32_t hash(std::string_view w, uint64_t head, uint64_t tail) {
    auto mix = [](uint64_t h, uint64_t v) {
      h = (h ^ v) * 0x9E3779B97F4A7C15ull;
      return h ^ (h >> 29);
    };
    const size_t n = w.size();
    uint64_t h = mix(n * 0xC2B2AE3D27D4EB4Full, head);
    if (n > 8) {
      const auto* p = reinterpret_cast<const unsigned char*>(w.data());
      for (size_t i = 8; i + 8 < n; i += 8) h = mix(h, load<uint64_t>(p + i));
      h = mix(h, tail);
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(h >> 32);
  }
  template <class T>
  static T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  // Ids handed out so far: every id is below it.
  uint32_t size() const { return next_.load(std::memory_order_relaxed); }

  std::string_view word(uint32_t id) const { return view(text(id)); }
  // The word's stored text, for view(); where slot() points to it.
  const char* text(uint32_t id) const { return *slot(id); }
  const char* const* slot(uint32_t id) const {
    const char** block =
        std::atomic_ref<const char**>(blocks_[id >> kBlockBits]).load(std::memory_order_acquire);
    return block + (id & (kBlockSize - 1));
  }
  static std::string_view view(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t n = 0;
    for (unsigned shift = 0;; shift += 7) {
      const unsigned char b = *p++;
      n |= size_t{b & 0x7Fu} << shift;
      if (b < 0x80) break;
    }
    return {reinterpret_cast<const char*>(p), n};
  }

 private:
  static constexpr unsigned kShardBits = 6;
  static constexpr unsigned kBlockBits = 16;
  static constexpr size_t kBlockSize = size_t{1} << kBlockBits;
  static constexpr size_t kMaxBlocks = size_t{1} << 16;
  static constexpr size_t kChunkSize = 1 << 18;

  struct Slot {
    uint32_t hash = 0;
    uint32_t idPlusOne = 0;  // 0: empty slot
  };

  struct Shard {
    std::mutex mutex;
    std::vector<Slot> table;
    uint32_t count = 0;
    std::vector<std::unique_ptr<char[]>> chunks;
    char* current = nullptr;
    size_t chunkUsed = 0;

    void grow() {
      std::vector<Slot> old = std::move(table);
      table.assign(old.empty() ? 256 : old.size() * 2, Slot{});
      const size_t mask = table.size() - 1;
      for (const Slot& s : old) {
        if (s.idPlusOne == 0) continue;
        size_t i = s.hash & mask;
        while (table[i].idPlusOne != 0) i = (i + 1) & mask;
        table[i] = s;
      }
    }

    // Copies the length and the bytes into the arena, whose chunks never
    // move; returns where they start.
    const char* store(std::string_view w) {
      unsigned char length[10];
      size_t lengthBytes = 0;
      for (size_t n = w.size();; n >>= 7) {
        length[lengthBytes++] = static_cast<unsigned char>(n >= 0x80 ? (n & 0x7F) | 0x80 : n);
        if (n < 0x80) break;
      }
      const size_t size = lengthBytes + w.size();
      char* p;
      if (size > kChunkSize / 4) {
        chunks.emplace_back(new char[size]);
        p = chunks.back().get();
      } else {
        if (chunkUsed + size > kChunkSize || !current) {
          chunks.emplace_back(new char[kChunkSize]);
          current = chunks.back().get();
          chunkUsed = 0;
        }
        p = current + chunkUsed;
        chunkUsed += size;
      }
      std::memcpy(p, length, lengthBytes);
      if (!w.empty()) std::memcpy(p + lengthBytes, w.data(), w.size());
      return p;
    }
  };

  void publish(uint32_t id, const char* text) {
    std::atomic_ref<const char**> slot(blocks_[id >> kBlockBits]);
    const char** block = slot.load(std::memory_order_acquire);
    if (!block) {
      auto* fresh = static_cast<const char**>(std::calloc(kBlockSize, sizeof(const char*)));
      if (slot.compare_exchange_strong(block, fresh, std::memory_order_acq_rel))
        block = fresh;
      else
        std::free(fresh);  // another shard made it first
    }
    block[id & (kBlockSize - 1)] = text;
  }

  Shard shards_[size_t{1} << kShardBits];
  std::atomic<uint32_t> next_{0};
  // The block table and the blocks come zeroed from the system (calloc), so
  // only the pages of ids in use become resident. Read and published through
  // atomic_ref.
  const char*** blocks_ = static_cast<const char***>(std::calloc(kMaxBlocks, sizeof(const char**)));
};

}  // namespace

// The memo of the ids a decode got from the pool, in front of the pool's
// locks: decoding a long history looks the same common words up millions of
// times. One memo serves the builders of a decode, one per thread, so that
// the vocabulary is learnt once and kept in the cache once.
//
// An entry keeps the word's length and its first 8 bytes beside the id (16
// bytes, a lookup one cache line), so a word of up to 8 bytes is recognised
// within the entry; its last 8 bytes lie in a table beside, read for a
// longer word only, which recognise a word of up to 16 bytes without
// reaching the pool's text (a cache miss per word); a longer one compares
// the whole there.
//
// No locks: a slot is claimed by its tag (compare-and-swap from 0), then
// filled, its id stored last (release); a reader takes an entry whose id is
// not there yet for another word. Two threads may put the same word in two
// slots, with the same id. The table never grows: a lookup or an insert
// that finds no slot within kMaxProbes asks the pool, which always answers.
class WordCounts::Memo {
 public:
  explicit Memo(size_t size)
      : mask_(std::bit_ceil(std::max<size_t>(size, 4096)) - 1), table_(new Entry[mask_ + 1]),
        tails_(new std::atomic<uint64_t>[mask_ + 1]) {}

  uint32_t intern(std::string_view w) {
    uint64_t head, tail;
    WordPool::ends(w, head, tail);
    const uint32_t h = WordPool::hash(w, head, tail);
    // Never 0, which marks a free slot.
    const uint32_t tag =
        (h & ~0x1FFu) | 0x100 | static_cast<uint32_t>(std::min<size_t>(w.size(), 0xFF));
    size_t i = (h >> 9) & mask_;
    for (size_t probes = 0; probes < kMaxProbes; ++probes, i = (i + 1) & mask_) {
      Entry& e = table_[i];
      uint32_t t = e.tag.load(std::memory_order_relaxed);
      if (t == 0) {
        const uint32_t id = pool_.intern(w, h);
        if (!e.tag.compare_exchange_strong(t, tag, std::memory_order_relaxed)) return id;
        e.head.store(head, std::memory_order_relaxed);
        tails_[i].store(tail, std::memory_order_relaxed);
        e.idPlusOne.store(id + 1, std::memory_order_release);
        return id;
      }
      if (t != tag) continue;
      const uint32_t idPlusOne = e.idPlusOne.load(std::memory_order_acquire);
      if (idPlusOne != 0 && e.head.load(std::memory_order_relaxed) == head &&
          (w.size() <= 8 || (tails_[i].load(std::memory_order_relaxed) == tail &&
                             (w.size() <= 16 || pool_.word(idPlusOne - 1) == w))))
        return idPlusOne - 1;
    }
    return pool_.intern(w, h);
  }

 private:
  static constexpr size_t kMaxProbes = 32;
  struct Entry {
    std::atomic<uint32_t> tag{0};  // the hash's top 23 bits, a set bit, the length (up to 255)
    std::atomic<uint32_t> idPlusOne{0};  // 0: not filled yet
    std::atomic<uint64_t> head{0};  // see WordPool::ends()
  };
  WordPool& pool_ = WordPool::shared();
  const size_t mask_;
  const std::unique_ptr<Entry[]> table_;
  const std::unique_ptr<std::atomic<uint64_t>[]> tails_;  // for words past 8 bytes
};

// A WordCounts holds its (word id, count) pairs, sorted by id with each id
// once, in one of two forms:
// - packed, as read from the file: a five-year history is millions of
//   pairs that are only ever read, most with a count of 1 to 3 and an id
//   close to the previous one. Each pair is one byte, the count's code in
//   the top 2 bits (0-2: counts 1-3; 3: the zigzagged count follows as a
//   varint) and the distance from the previous id below (0-62; 63: the
//   distance less 63 follows as a varint); ~1.2 bytes a word instead of 8;
// - flat, once a record is changed (today's): an array of (id, 32-bit count)
//   with counts that do not fit in `big`, so adding a word is a binary search;
// - sum, made by addAll() of a few words onto a shared list: the two lists,
//   both shared and neither a sum, added up when read, so a total over a long
//   history plus today's record costs no copy of the history's words. The
//   first change turns it flat.
struct WordCounts::Rep {
  struct Entry {
    uint32_t id;
    int32_t small;
  };
  static constexpr int32_t kBig = INT32_MIN;

  std::vector<Entry> entries;       // flat form
  std::map<uint32_t, int64_t> big;  // flat form: counts outside 32 bits
  std::vector<uint8_t> packed;      // packed form
  uint32_t packedSize = 0;          // number of pairs in `packed`
  std::shared_ptr<const Rep> lower, upper;  // sum form: both non-empty

  bool isPacked() const { return !packed.empty(); }
  bool isSum() const { return lower != nullptr; }
  size_t size() const {
    return isPacked() ? packedSize : isSum() ? sumSize() : entries.size();
  }
  size_t sumSize() const;
  int64_t countOf(uint32_t id) const;

  int64_t countAt(size_t i) const {
    const Entry& e = entries[i];
    return e.small == kBig ? big.at(e.id) : e.small;
  }
  void setAt(size_t i, int64_t v) {
    Entry& e = entries[i];
    if (e.small == kBig) big.erase(e.id);
    e.small = encode(e.id, v);
  }
  int32_t encode(uint32_t id, int64_t v) {
    if (v > INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    big[id] = v;
    return kBig;
  }
  size_t find(uint32_t id) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& e, uint32_t x) { return e.id < x; });
    return static_cast<size_t>(it - entries.begin());
  }
  void push(uint32_t id, int64_t v) { entries.push_back({id, encode(id, v)}); }

  static uint8_t* putVarint(uint8_t* out, uint64_t v) {
    while (v >= 0x80) {
      *out++ = static_cast<uint8_t>(v | 0x80);
      v >>= 7;
    }
    *out++ = static_cast<uint8_t>(v);
    return out;
  }
  static constexpr unsigned kLongCount = 3, kLongDistance = 63;
  // The most a pair takes: its byte, a distance's varint and a count's.
  static constexpr size_t kMaxPairBytes = 1 + 5 + 10;
  // Writes a pair at `out`, returns where it ends.
  static uint8_t* putPair(uint8_t* out, uint32_t distance, int64_t count) {
    const unsigned code = count >= 1 && count <= 3 ? static_cast<unsigned>(count - 1) : kLongCount;
    *out++ = static_cast<uint8_t>(code << 6 | std::min(distance, kLongDistance));
    if (distance >= kLongDistance) out = putVarint(out, distance - kLongDistance);
    if (code == kLongCount)
      out = putVarint(out, (static_cast<uint64_t>(count) << 1) ^ static_cast<uint64_t>(count >> 63));
    return out;
  }

  // Calls f(id, count) for each pair of the packed form, in id order: the
  // Cursor's decoding in a loop of its own, its place kept in registers
  // (stores through f cannot move it), for passes over millions of pairs.
  template <class F>
  void forEachPacked(F&& f) const {
    const uint8_t* p = packed.data();
    auto varint = [&p] {
      uint64_t v = 0;
      for (unsigned shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (b < 0x80) return v;
      }
    };
    uint32_t id = 0;
    for (uint32_t left = packedSize; left > 0; --left) {
      const uint8_t head = *p++;
      uint64_t distance = head & kLongDistance;
      if (distance == kLongDistance) distance += varint();
      id = static_cast<uint32_t>(id + distance);
      const unsigned code = head >> 6;
      if (code != kLongCount) {
        f(id, static_cast<int64_t>(code + 1));
      } else {
        const uint64_t z = varint();
        f(id, static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1));
      }
    }
  }

  // Reads the pairs in id order, whichever the form.
  class Cursor {
   public:
    explicit Cursor(const Rep* r) : r_(r) {
      if (r && r->isSum()) {
        a_ = std::make_unique<Cursor>(r->lower.get());
        b_ = std::make_unique<Cursor>(r->upper.get());
        moreA_ = a_->next(idA_, vA_);
        moreB_ = b_->next(idB_, vB_);
      } else {
        left_ = r ? r->size() : 0;
      }
    }
    bool next(uint32_t& id, int64_t& count) {
      if (a_) return nextOfSum(id, count);
      if (left_ == 0) return false;
      --left_;
      if (!r_->isPacked()) {
        id = r_->entries[pos_].id;
        count = r_->countAt(pos_++);
        return true;
      }
      const uint8_t head = r_->packed[pos_++];
      uint64_t distance = head & kLongDistance;
      if (distance == kLongDistance) distance += varint();
      id = lastId_ = static_cast<uint32_t>(lastId_ + distance);
      const unsigned code = head >> 6;
      if (code != kLongCount) {
        count = code + 1;
      } else {
        const uint64_t z = varint();
        count = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
      }
      return true;
    }

   private:
    bool nextOfSum(uint32_t& id, int64_t& count) {
      if (moreA_ && (!moreB_ || idA_ < idB_)) {
        id = idA_, count = vA_;
        moreA_ = a_->next(idA_, vA_);
      } else if (moreB_ && (!moreA_ || idB_ < idA_)) {
        id = idB_, count = vB_;
        moreB_ = b_->next(idB_, vB_);
      } else if (moreA_) {
        id = idA_, count = saturatingAdd(vA_, vB_);
        moreA_ = a_->next(idA_, vA_);
        moreB_ = b_->next(idB_, vB_);
      } else {
        return false;
      }
      return true;
    }
    uint64_t varint() {
      uint64_t v = 0;
      for (unsigned shift = 0;; shift += 7) {
        const uint8_t b = r_->packed[pos_++];
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (b < 0x80) return v;
      }
    }
    const Rep* r_;
    size_t left_ = 0;
    size_t pos_ = 0;
    uint32_t lastId_ = 0;
    std::unique_ptr<Cursor> a_, b_;  // sum form: the two lists' cursors
    bool moreA_ = false, moreB_ = false;
    uint32_t idA_ = 0, idB_ = 0;
    int64_t vA_ = 0, vB_ = 0;
  };

  void unpack() {
    Rep flat;
    flat.entries.reserve(size() + 1);  // room for the next new word
    Cursor c(this);
    uint32_t id;
    int64_t v;
    while (c.next(id, v)) flat.push(id, v);
    *this = std::move(flat);
  }
};

size_t WordCounts::Rep::sumSize() const {
  Cursor c(this);
  uint32_t id;
  int64_t v;
  size_t n = 0;
  while (c.next(id, v)) ++n;
  return n;
}

int64_t WordCounts::Rep::countOf(uint32_t id) const {
  if (isSum()) return saturatingAdd(lower->countOf(id), upper->countOf(id));
  if (isPacked()) {
    Cursor c(this);
    uint32_t at;
    int64_t v;
    while (c.next(at, v)) {
      if (at == id) return v;
      if (at > id) break;
    }
    return 0;
  }
  const size_t i = find(id);
  return i < entries.size() && entries[i].id == id ? countAt(i) : 0;
}

WordCounts::WordCounts() = default;
WordCounts::WordCounts(const WordCounts&) = default;
WordCounts& WordCounts::operator=(const WordCounts&) = default;
WordCounts::WordCounts(WordCounts&&) noexcept = default;
WordCounts& WordCounts::operator=(WordCounts&&) noexcept = default;
WordCounts::~WordCounts() = default;

WordCounts::Rep& WordCounts::mutableRep() {
  if (!rep_) rep_ = std::make_shared<Rep>();
  else if (rep_.use_count() > 1) rep_ = std::make_shared<Rep>(*rep_);
  if (rep_->isPacked() || rep_->isSum()) rep_->unpack();
  return *rep_;
}

void WordCounts::add(std::string_view word, int64_t n) {
  const uint32_t id = WordPool::shared().intern(word);
  Rep& r = mutableRep();
  const size_t i = r.find(id);
  if (i < r.entries.size() && r.entries[i].id == id) {
    r.setAt(i, saturatingAdd(r.countAt(i), n));
  } else {
    r.entries.insert(r.entries.begin() + static_cast<ptrdiff_t>(i), Rep::Entry{id, 0});
    r.setAt(i, n);
  }
}

void WordCounts::addAll(const WordCounts& other) {
  if (other.empty()) return;
  if (empty()) {
    rep_ = other.rep_;  // shared until one side changes
    return;
  }
  // Keeps the other list alive and unchanged while it is read, also when it
  // is this very list (adding a record to itself).
  const std::shared_ptr<Rep> theirsRep = other.rep_;
  if (rep_.use_count() > 1 && !rep_->isSum() && !theirsRep->isSum() &&
      theirsRep->size() * 16 < size()) {
    // A few words onto a shared list: add them up when read instead of
    // copying the shared list now.
    auto sum = std::make_shared<Rep>();
    sum->lower = rep_;
    sum->upper = other.rep_;
    rep_ = std::move(sum);
    return;
  }
  Rep::Cursor theirs(other.rep_.get());
  const size_t m = other.size();
  Rep& r = mutableRep();
  const size_t n = r.entries.size();
  uint32_t id;
  int64_t v;
  if (m * 16 < n) {
    // Few words into many: update in place, then merge in the new ones.
    std::vector<Rep::Entry> fresh;
    while (theirs.next(id, v)) {
      const size_t i = r.find(id);
      if (i < n && r.entries[i].id == id) r.setAt(i, saturatingAdd(r.countAt(i), v));
      else fresh.push_back({id, r.encode(id, v)});
    }
    if (fresh.empty()) return;
    r.entries.insert(r.entries.end(), fresh.begin(), fresh.end());
    std::inplace_merge(r.entries.begin(), r.entries.begin() + static_cast<ptrdiff_t>(n),
                       r.entries.end(),
                       [](const Rep::Entry& a, const Rep::Entry& b) { return a.id < b.id; });
    return;
  }
  Rep merged;
  merged.entries.reserve(n + m);
  size_t i = 0;
  bool more = theirs.next(id, v);
  while (i < n || more) {
    if (!more || (i < n && r.entries[i].id < id)) {
      merged.push(r.entries[i].id, r.countAt(i));
      ++i;
    } else if (i == n || id < r.entries[i].id) {
      merged.push(id, v);
      more = theirs.next(id, v);
    } else {
      merged.push(id, saturatingAdd(r.countAt(i), v));
      ++i;
      more = theirs.next(id, v);
    }
  }
  r = std::move(merged);
}

WordCounts WordCounts::sumOf(const std::vector<const WordCounts*>& lists) {
  std::vector<const WordCounts*> given;
  for (const WordCounts* l : lists)
    if (!l->empty()) given.push_back(l);
  if (given.empty()) return {};
  if (given.size() == 1) return *given.front();
  // Every id in the lists was handed out before they were made. A sum
  // starts at 0, and adding to 0 never saturates: each count is added as
  // it comes; `seen` keeps the words present (a sum may come to 0).
  std::vector<int64_t> sums(WordPool::shared().size());
  std::vector<uint8_t> seen(sums.size());
  auto add = [&sums, &seen](uint32_t id, int64_t v) {
    sums[id] = saturatingAdd(sums[id], v);
    seen[id] = 1;
  };
  for (const WordCounts* l : given) {
    const Rep* r = l->rep_.get();
    if (r->isPacked()) {
      r->forEachPacked(add);
      continue;
    }
    Rep::Cursor c(r);
    uint32_t id;
    int64_t v;
    while (c.next(id, v)) add(id, v);
  }
  auto rep = std::make_shared<Rep>();
  rep->entries.reserve(static_cast<size_t>(std::count(seen.begin(), seen.end(), uint8_t{1})) + 1);
  for (uint32_t id = 0; id < sums.size(); ++id)
    if (seen[id]) rep->push(id, sums[id]);
  WordCounts out;
  out.rep_ = std::move(rep);
  return out;
}

int64_t WordCounts::count(std::string_view word) const {
  if (empty()) return 0;
  // Looking up never adds the word to the pool.
  return rep_->countOf(WordPool::shared().find(word));
}

size_t WordCounts::size() const { return rep_ ? rep_->size() : 0; }

bool WordCounts::empty() const {
  return !rep_ || (!rep_->isSum() && rep_->size() == 0);  // a sum is never empty
}

void WordCounts::forEach(const std::function<void(std::string_view, int64_t)>& f) const {
  forEachBatch([&](const std::string_view* words, const int64_t* counts, size_t n) {
    for (size_t i = 0; i < n; ++i) f(words[i], counts[i]);
  });
}

void WordCounts::forEachBatch(
    const std::function<void(const std::string_view*, const int64_t*, size_t)>& f) const {
  const WordPool& pool = WordPool::shared();
  Rep::Cursor c(rep_.get());
  // In batches, so that the pool's scattered words are fetched from memory
  // together rather than one miss at a time.
  constexpr size_t kBatch = 32;
  uint32_t ids[kBatch];
  int64_t counts[kBatch];
  const char* texts[kBatch];
  std::string_view words[kBatch];
  for (;;) {
    size_t n = 0;
    while (n < kBatch && c.next(ids[n], counts[n])) ++n;
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) __builtin_prefetch(pool.slot(ids[i]));
    for (size_t i = 0; i < n; ++i) {
      texts[i] = pool.text(ids[i]);
      __builtin_prefetch(texts[i]);
    }
    for (size_t i = 0; i < n; ++i) words[i] = WordPool::view(texts[i]);
    f(words, counts, n);
  }
}

void WordCounts::forEachWithCountIn(
    const WordCounts& in, const std::function<void(std::string_view, int64_t, int64_t)>& f) const {
  const WordPool& pool = WordPool::shared();
  const Rep* theirs = in.rep_.get();
  const bool flat = theirs && !theirs->isPacked() && !theirs->isSum();
  // Both read in id order: a walk of `in` only ever moves forward.
  Rep::Cursor mine(rep_.get()), walk(flat ? nullptr : theirs);
  uint32_t id, at = 0;
  int64_t n, v = 0;
  bool more = walk.next(at, v);
  while (mine.next(id, n)) {
    int64_t other = 0;
    if (flat) {
      const size_t i = theirs->find(id);
      if (i < theirs->entries.size() && theirs->entries[i].id == id) other = theirs->countAt(i);
    } else {
      while (more && at < id) more = walk.next(at, v);
      if (more && at == id) other = v;
    }
    f(pool.word(id), n, other);
  }
}

bool WordCounts::operator==(const WordCounts& other) const {
  if (rep_ == other.rep_) return true;
  if (size() != other.size()) return false;
  Rep::Cursor a(rep_.get()), b(other.rep_.get());
  uint32_t ida = 0, idb = 0;
  int64_t va = 0, vb = 0;
  while (a.next(ida, va)) {
    b.next(idb, vb);
    if (ida != idb || va != vb) return false;
  }
  return true;
}

std::shared_ptr<WordCounts::Memo> WordCounts::newMemo(size_t bytes) {
  // A vocabulary grows about as the square root of the text: a five-year
  // history of 29 MB holds some 40,000 words, two thirds of 12 * sqrt(29 MB)
  // rounded up to a power of two.
  const auto wanted = static_cast<size_t>(12 * std::sqrt(static_cast<double>(bytes)));
  return std::make_shared<Memo>(std::min<size_t>(wanted, size_t{1} << 18));
}

WordCounts::Builder::Builder() : memo_(newMemo(0)) {}
WordCounts::Builder::Builder(std::shared_ptr<Memo> memo) : memo_(std::move(memo)) {}
WordCounts::Builder::~Builder() = default;

void WordCounts::Builder::add(std::string_view word, int64_t n) {
  const uint32_t id = memo_->intern(word);
  if (n >= 0 && n < int64_t{Item::kBig}) {
    items_.push_back({id, static_cast<uint32_t>(n)});
  } else {
    items_.push_back({id, Item::kBig | static_cast<uint32_t>(bigCounts_.size())});
    bigCounts_.push_back(n);
  }
}

// Puts the items in id order, stable (of a word given twice, the last stays
// last): 8 bits of the id a pass, as many passes as the largest id needs,
// their counts all taken in one read of the items; a pass whose digit is the
// same for every item moves nothing and is skipped. A day's list is ~1,500
// words whose ids, when several threads decode at once, interleave in no
// order.
void WordCounts::Builder::sortById() {
  uint32_t largest = 0;
  for (const Item& it : items_) largest = std::max(largest, it.id);
  unsigned passes = 0;
  while (passes < 4 && (largest >> (8 * passes)) != 0) ++passes;
  uint32_t start[4][256] = {};
  for (const Item& it : items_)
    for (unsigned p = 0; p < passes; ++p) ++start[p][(it.id >> (8 * p)) & 0xFF];
  sorted_.resize(items_.size());
  for (unsigned p = 0; p < passes; ++p) {
    const unsigned shift = 8 * p;
    if (start[p][(items_[0].id >> shift) & 0xFF] == items_.size()) continue;
    uint32_t sum = 0;
    for (uint32_t& s : start[p]) sum += std::exchange(s, sum);
    for (const Item& it : items_) sorted_[start[p][(it.id >> shift) & 0xFF]++] = it;
    items_.swap(sorted_);
  }
}

WordCounts WordCounts::Builder::finish() {
  std::vector<Item>& ided = items_;
  // Lists read from a file written by this program come in the writer's id
  // order, which the reader's ids follow when one thread reads them: often
  // sorted already.
  if (!std::is_sorted(ided.begin(), ided.end(), [](const Item& a, const Item& b) { return a.id < b.id; }))
    sortById();
  WordCounts out;
  if (!ided.empty()) {
    // The scratch only grows: written through a pointer, never past its end.
    const size_t room = ided.size() * Rep::kMaxPairBytes;
    if (packed_.size() < room) packed_.resize(room);
    uint8_t* const begin = packed_.data();
    uint8_t* end = begin;
    uint32_t last = 0, size = 0;
    for (size_t k = 0, n = ided.size(); k < n; ++k) {
      if (k + 1 < n && ided[k + 1].id == ided[k].id) continue;  // the last one wins
      const uint32_t small = ided[k].small, distance = ided[k].id - last;
      if (small - 1 < 3 && distance < Rep::kLongDistance)  // most pairs: one byte
        *end++ = static_cast<uint8_t>((small - 1) << 6 | distance);
      else
        end = Rep::putPair(end, distance,
                           small & Item::kBig ? bigCounts_[small & ~Item::kBig] : int64_t{small});
      last = ided[k].id;
      ++size;
    }
    auto rep = std::make_shared<Rep>();
    rep->packed.assign(begin, end);  // exact size: no slack kept
    rep->packedSize = size;
    out.rep_ = std::move(rep);
  }
  items_.clear();
  bigCounts_.clear();
  return out;
}

void Day::add(const Day& o) {
  addAllButWords(o);
  words.addAll(o.words);
}

Day Day::sumOf(const std::vector<const Day*>& records) {
  Day sum;
  std::vector<const WordCounts*> lists;
  lists.reserve(records.size());
  for (const Day* d : records) {
    sum.addAllButWords(*d);
    lists.push_back(&d->words);
  }
  sum.words = WordCounts::sumOf(lists);
  return sum;
}

void Day::addAllButWords(const Day& o) {
  for (const auto& [code, n] : o.keys) {
    int64_t& mine = keys[code];
    mine = saturatingAdd(mine, n);
  }
  total = saturatingAdd(total, o.total);
  wordCount = saturatingAdd(wordCount, o.wordCount);
  sentences = saturatingAdd(sentences, o.sentences);
  chars = saturatingAdd(chars, o.chars);
  active += o.active;
  peak = o.peak >= peak ? o.peak : peak;
  if (hours.size() < 24) hours.resize(24, 0);
  const size_t shared = std::min<size_t>(24, o.hours.size());
  for (size_t h = 0; h < shared; ++h) hours[h] = saturatingAdd(hours[h], o.hours[h]);
}

QString Day::activeText() const {
  const double minutes = std::trunc(active / 60);
  const int64_t m = std::isfinite(minutes) && std::fabs(minutes) < 9e18
                        ? static_cast<int64_t>(minutes) : 0;
  if (m < 60) return QString::number(m) + QStringLiteral("m");
  return QString::number(m / 60) + QStringLiteral("h ") + QString::number(m % 60) +
         QStringLiteral("m");
}

double Day::averageWPM() const {
  if (!(active > 5)) return 0;
  return (static_cast<double>(chars) / 5) / (active / 60);
}

bool Day::operator==(const Day& o) const {
  return keys == o.keys && words == o.words && total == o.total && wordCount == o.wordCount &&
         sentences == o.sentences && chars == o.chars && active == o.active && peak == o.peak &&
         hours == o.hours;
}
