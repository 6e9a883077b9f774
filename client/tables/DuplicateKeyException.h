#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace QvGame::Table {

// A table file that holds the same row id twice; the first row with that id stays.
class DuplicateKeyException : public std::invalid_argument {
 public:
  explicit DuplicateKeyException(int32_t id);
  // The same fault, its message told where it was met.
  DuplicateKeyException(int32_t id, const std::string& message);
  int32_t id() const { return id_; }

 private:
  int32_t id_;
};

}  // namespace QvGame::Table
