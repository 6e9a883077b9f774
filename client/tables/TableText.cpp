#include "tables/TableText.h"

#include <vector>

#include "base/RuntimeText.h"
#include "tables/DuplicateKeyException.h"
#include "tables/TableException.h"

namespace QvGame::Table {

namespace {

// Rethrows the row's fault being handled, of the same type, its message told where it was met.
[[noreturn]] void RethrowAt(const std::string& where) {
  try {
    throw;
  } catch (const TableException& e) {
    throw TableException(e.what() + where);
  } catch (const base::RuntimeText::FormatException& e) {
    throw base::RuntimeText::FormatException(e.what() + where);
  } catch (const base::RuntimeText::OverflowException& e) {
    throw base::RuntimeText::OverflowException(e.what() + where);
  } catch (const DuplicateKeyException& e) {
    throw DuplicateKeyException(e.id(), e.what() + where);
  }
}

}  // namespace

// Splits at every line feed and every tab in one pass.
std::optional<std::string> TableText::ReadRows(std::string_view text, const std::string& copy,
                                               const SerializableTable& parser) {
  text = base::RuntimeText::WithoutByteOrderMark(text);
  std::vector<std::string_view> cells;
  const char* const data = text.data();
  const size_t size = text.size();
  size_t cellStart = 0;
  size_t line = 1;
  for (size_t i = 0; i <= size; ++i) {
    const char c = i < size ? data[i] : '\n';
    if (c != '\t' && c != '\n') continue;
    cells.emplace_back(data + cellStart, i - cellStart);
    cellStart = i + 1;
    if (c == '\t') continue;
    // A line feed ends the line; the piece after the last one is empty when the file ends in one.
    const bool emptyLine = cells.size() == 1 && cells.front().empty();
    if (!emptyLine) {
      const auto where = [&] { return "line " + std::to_string(line) + " of " + copy; };
      if (cells.front().empty()) return where() + " has no id";
      try {
        parser(TableValues(cells).subspan(1), cells.front());
      } catch (...) {
        RethrowAt(" (" + where() + ")");
      }
    }
    cells.clear();
    ++line;
  }
  return std::nullopt;
}

}  // namespace QvGame::Table
