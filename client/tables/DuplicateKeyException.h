#pragma once
#include <cstdint>
#include <stdexcept>

namespace QvGame::Table {

// A table file that holds the same row id twice; the first row with that id stays.
class DuplicateKeyException : public std::invalid_argument {
 public:
  explicit DuplicateKeyException(int32_t id);
  int32_t id() const { return id_; }

 private:
  int32_t id_;
};

}  // namespace QvGame::Table
