#pragma once
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>

#include "tables/DuplicateKeyException.h"

namespace QvGame::Table {

// One loaded table: rows keyed by id, walked in file order. Rows never move once added, so the
// pointers that Find hands out stay valid for the life of the table.
template <class Row>
class TableMap {
 public:
  using value_type = std::pair<const int32_t, Row>;
  using const_iterator = typename std::deque<value_type>::const_iterator;

  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  bool Contains(int32_t id) const { return index_.count(id) != 0; }

  // The row with that id, or null.
  const Row* Find(int32_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
  }

  // Raises DuplicateKeyException when the id is already there; the first row stays.
  void Add(int32_t id, Row row) {
    if (Contains(id)) throw DuplicateKeyException(id);
    rows_.emplace_back(id, std::move(row));
    try {
      index_.emplace(id, &rows_.back().second);
    } catch (...) {
      rows_.pop_back();
      throw;
    }
  }

  void Clear() {
    index_.clear();
    rows_.clear();
  }

 private:
  std::deque<value_type> rows_;
  std::unordered_map<int32_t, const Row*> index_;
};

}  // namespace QvGame::Table
