#pragma once
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "tables/DuplicateKeyException.h"

namespace QvGame::Table {

// One loaded table: rows keyed by id, walked in file order. Rows never move once added, so the
// pointers that Find hands out stay valid for the life of the table. The index is a flat
// open-addressing hash (no allocation per row), kept at most half full.
template <class Row>
class TableMap {
 public:
  using value_type = std::pair<const int32_t, Row>;
  using const_iterator = typename std::deque<value_type>::const_iterator;

  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  bool Contains(int32_t id) const { return Find(id) != nullptr; }

  // The row with that id, or null.
  const Row* Find(int32_t id) const {
    if (slots_.empty()) return nullptr;
    for (size_t slot = Home(id);; slot = (slot + 1) & (slots_.size() - 1)) {
      const uint32_t entry = slots_[slot];
      if (entry == 0) return nullptr;
      const value_type& row = rows_[entry - 1];
      if (row.first == id) return &row.second;
    }
  }

  // Raises DuplicateKeyException when the id is already there; the first row stays.
  void Add(int32_t id, Row row) {
    if (Contains(id)) throw DuplicateKeyException(id);
    if ((rows_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    rows_.emplace_back(id, std::move(row));
    Place(id, static_cast<uint32_t>(rows_.size()));
  }

  // Forgets the rows added after the first count, as if they had never been added.
  void Truncate(size_t count) {
    if (count >= rows_.size()) return;
    while (rows_.size() > count) rows_.pop_back();
    Rehash(slots_.size());
  }

  void Clear() {
    slots_.clear();
    rows_.clear();
    bits_ = 0;
  }

 private:
  size_t Home(int32_t id) const {
    // Fibonacci hashing: the high bits of the product spread consecutive ids.
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * UINT64_C(11400714819323198485)) >>
                               (64 - bits_));
  }
  void Place(int32_t id, uint32_t entry) {
    size_t slot = Home(id);
    while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = entry;
  }
  void Rehash(size_t capacity) {
    slots_.assign(capacity, 0);
    bits_ = 0;
    while ((size_t{1} << bits_) < capacity) ++bits_;
    for (size_t i = 0; i < rows_.size(); ++i) Place(rows_[i].first, static_cast<uint32_t>(i + 1));
  }

  std::deque<value_type> rows_;
  std::vector<uint32_t> slots_;  // row position + 1, 0 for a free slot
  unsigned bits_ = 0;
};

}  // namespace QvGame::Table
