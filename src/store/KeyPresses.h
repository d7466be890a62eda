// KeyPresses: presses per virtual key code, as one small array sorted by
// code. A day holds some tens of keys and a five-year history some hundred
// thousand such entries, which as tree nodes would take four times the memory.
// Read like a std::map<KeyCode, int64_t> (iteration in code order over
// (code, count) pairs, find, at, count); converts to one for code that takes
// that map.
//
// Invariant: codes strictly increasing. A value type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

using KeyCode = int64_t;

class KeyPresses {
 public:
  using value_type = std::pair<KeyCode, int64_t>;
  using const_iterator = std::vector<value_type>::const_iterator;

  KeyPresses() = default;
  // As a map would take them: of a code given twice, the first count stays.
  KeyPresses(std::initializer_list<value_type> entries);

  // The code's count, added as 0 when absent.
  int64_t& operator[](KeyCode code);
  const_iterator find(KeyCode code) const;
  const int64_t& at(KeyCode code) const;  // throws std::out_of_range when absent
  std::size_t count(KeyCode code) const { return find(code) != end() ? 1 : 0; }
  bool contains(KeyCode code) const { return count(code) != 0; }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  // Gives back the room kept for more codes (for records that stay as read).
  void shrinkToFit() { entries_.shrink_to_fit(); }

  operator std::map<KeyCode, int64_t>() const { return {begin(), end()}; }
  bool operator==(const KeyPresses&) const = default;

 private:
  std::vector<value_type> entries_;
};
