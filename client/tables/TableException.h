#pragma once
#include <initializer_list>
#include <ios>
#include <string>
#include <string_view>

namespace QvGame::Table {

// A table file that cannot be read or a row of the wrong shape. A kind of input/output error.
class TableException : public std::ios_base::failure {
 public:
  // The three message formats; {0} is the file name (for a row, with the row's id), then for a
  // read failure {1} why, for a wrong count {1} and {2} the expected and actual counts and {3}
  // the column where they part.
  static constexpr std::string_view kReadFailure = "Table file {0} could not be read: {1}";
  static constexpr std::string_view kEmptyId = "Table file {0} has a row without an id";
  static constexpr std::string_view kColumnCount =
      "Table file {0}: expected {1} columns after the id but found {2} ({3})";

  explicit TableException(std::string message);

  // Fills the numbered placeholders of format with args and returns the error for the caller to raise.
  static TableException ErrorReader(std::string_view format, std::initializer_list<std::string_view> args);

  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace QvGame::Table
