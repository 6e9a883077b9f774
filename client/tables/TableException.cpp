/*
 * Turns a message format and its arguments into a table error that carries the finished text.
 */
#include "tables/TableException.h"

#include <vector>

namespace QvGame::Table {

// The base is initialized first and copies the text, so the member can then take it by move.
TableException::TableException(std::string message) : std::ios_base::failure(message), message_(std::move(message)) {}

TableException TableException::ErrorReader(std::string_view format, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> values(args);
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] == '{') {
      const size_t close = format.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        size_t index = 0;
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) {
          if (format[k] < '0' || format[k] > '9')
            digits = false;
          else
            index = index * 10 + static_cast<size_t>(format[k] - '0');
        }
        // Braces that hold a non-digit or a number past the arguments stay as written: {5} with
        // two arguments is copied through.
        if (digits && index < values.size()) {
          out.append(values[index]);
          // Scanning resumes after the placeholder, so braces inside an inserted argument are not
          // expanded.
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(format[i++]);
  }
  return TableException(std::move(out));
}

}  // namespace QvGame::Table
