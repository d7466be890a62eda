// KeyPresses: presses per virtual key code, sorted by code. A day holds some
// tens of keys and a five-year history some hundred thousand such entries, so
// a record that stays as read (shrinkToFit()) keeps them packed: a 16-bit code
// and a 32-bit count an entry, 6 bytes instead of 16, when every entry fits
// (codes of real keyboards and counts of a day always do). Anything that adds
// to a record unpacks it first. Read like a std::map<KeyCode, int64_t>
// (iteration in code order over (code, count) pairs, find, at, count);
// converts to one for code that takes that map.
//
// Invariant: codes strictly increasing; at most one of the two forms holds
// entries. A value type; equality compares entries, whatever their form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using KeyCode = int64_t;

class KeyPresses {
 public:
  using value_type = std::pair<KeyCode, int64_t>;

  // Yields the entries by value (a packed entry is no pair in memory).
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using iterator_concept = std::forward_iterator_tag;
    using value_type = KeyPresses::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = value_type;
    struct pointer {
      value_type entry;
      const value_type* operator->() const { return &entry; }
    };

    const_iterator() = default;
    value_type operator*() const { return keys_->entry(i_); }
    pointer operator->() const { return {**this}; }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++i_; return old; }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    friend class KeyPresses;
    const_iterator(const KeyPresses* keys, size_t i) : keys_(keys), i_(i) {}
    const KeyPresses* keys_ = nullptr;
    size_t i_ = 0;
  };

  KeyPresses() = default;
  // As a map would take them: of a code given twice, the first count stays.
  KeyPresses(std::initializer_list<value_type> entries);
  KeyPresses(const KeyPresses& o);
  KeyPresses& operator=(const KeyPresses& o);
  KeyPresses(KeyPresses&&) noexcept = default;
  KeyPresses& operator=(KeyPresses&&) noexcept = default;

  // The code's count, added as 0 when absent. Unpacks.
  int64_t& operator[](KeyCode code);
  const_iterator find(KeyCode code) const;
  int64_t at(KeyCode code) const;  // throws std::out_of_range when absent
  std::size_t count(KeyCode code) const { return find(code) != end() ? 1 : 0; }
  bool contains(KeyCode code) const { return count(code) != 0; }

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  std::size_t size() const { return packed_ ? packedSize_ : wide_.size(); }
  bool empty() const { return size() == 0; }
  void clear();
  // For records that stay as read: packs the entries when they fit, else
  // gives back the room kept for more codes.
  void shrinkToFit();

  operator std::map<KeyCode, int64_t>() const { return {begin(), end()}; }
  bool operator==(const KeyPresses& o) const;

 private:
  value_type entry(size_t i) const;
  KeyCode code(size_t i) const;
  // Packed: packedSize_ 32-bit counts, then the 16-bit codes two a word
  // (the even index in the low half).
  KeyCode packedCode(size_t i) const { return (packed_[packedSize_ + i / 2] >> (i % 2 * 16)) & 0xFFFF; }
  void unpack();

  std::vector<value_type> wide_;
  std::unique_ptr<uint32_t[]> packed_;
  uint32_t packedSize_ = 0;
};
