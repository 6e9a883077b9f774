#include "tables/TableRows.h"

#include <algorithm>

#include "base/Ranges.h"
#include "base/RuntimeText.h"
#include "tables/DuplicateKeyException.h"
#include "tables/TableException.h"

namespace QvGame::Table {

const std::string& EmptyTableText() {
  static const std::string empty;
  return empty;
}

namespace {

struct ColumnSpan {
  int first;
  int length;
  int stride;
};

// True when the spans hit each of the positions 1..count exactly once.
template <size_t N>
constexpr bool CoversEachPosition(const ColumnSpan (&spans)[N], int count) {
  int hits[64] = {};
  if (count < 1 || count >= 64) return false;
  for (const ColumnSpan& span : spans) {
    for (int k = 0; k < span.length; ++k) {
      const int position = span.first + k * span.stride;
      if (position < 1 || position > count || hits[position]++ != 0) return false;
    }
  }
  for (int position = 1; position <= count; ++position) {
    if (hits[position] != 1) return false;
  }
  return true;
}

// Where a cell lies, for an error naming it: the file, the row's id as the line gives it and the
// column (none for the id cell), with the element of an array column.
struct CellPlace {
  std::string (*file)();
  std::string_view key;
  const char* column = nullptr;
  int index = -1;
};

// A cell's text as an error names it: trimmed and bounded, so that a damaged line cannot make a
// huge message.
std::string Shown(std::string_view text) {
  constexpr size_t kLimit = 32;
  text = base::RuntimeText::Trim(text);
  return text.size() > kLimit ? std::string(text.substr(0, kLimit)) + "..." : std::string(text);
}

std::string RowName(std::string (*file)(), std::string_view key) { return file() + ", row " + Shown(key); }

std::string Describe(const CellPlace& at) {
  if (!at.column) return "Table file " + at.file() + ", the id cell";
  std::string out = "Table file " + RowName(at.file, at.key) + ", column " + at.column;
  if (at.index >= 0) out += "[" + std::to_string(at.index) + "]";
  return out;
}

// Runs a number conversion; its error, of the same type, names the cell.
template <class Convert>
auto Converted(const CellPlace& at, Convert convert) {
  try {
    return convert();
  } catch (const base::RuntimeText::FormatException& e) {
    throw base::RuntimeText::FormatException(Describe(at) + ": " + e.what());
  } catch (const base::RuntimeText::OverflowException& e) {
    throw base::RuntimeText::OverflowException(Describe(at) + ": " + e.what());
  }
}

// The range an INT cell must lie in: its column's, or the whole of 32 bits.
constexpr base::Range RangeOf() { return base::Ranges::kWhole; }
constexpr base::Range RangeOf(base::Range range) { return range; }

// A number outside its column's range does not fit the column, as one past 32 bits does not fit
// the type: the same error, naming the cell and the range.
void ReadCell(int32_t& field, std::string_view cell, const CellPlace& at, base::Range range) {
  field = Converted(at, [cell] { return base::RuntimeText::ParseInt32(cell); });
  if (!range.Holds(field))
    throw base::RuntimeText::OverflowException(Describe(at) + ": " + std::to_string(field) +
                                               " is outside the column's range, " + range.Text());
}
void ReadCell(float& field, std::string_view cell, const CellPlace& at, base::Range) {
  field = Converted(at, [cell] { return base::RuntimeText::ParseSingle(cell); });
}
void ReadCell(std::string& field, std::string_view cell, const CellPlace&, base::Range) { field.assign(cell); }

// The file name is only built when a row is refused. columnAt names the column at a position.
void CheckShape(std::string (*file)(), std::string_view key, size_t valueCount, int columnCount,
                std::string (*columnAt)(int position)) {
  if (key.empty()) throw TableException::ErrorReader(TableException::kEmptyId, {file()});
  if (valueCount == static_cast<size_t>(columnCount)) return;
  const int found = static_cast<int>(std::min<size_t>(valueCount, static_cast<size_t>(columnCount) + 1));
  const std::string parting = found < columnCount ? "missing from column " + columnAt(found + 1) + " on"
                                                  : "cells after the last column " + columnAt(columnCount);
  throw TableException::ErrorReader(TableException::kColumnCount, {RowName(file, key), std::to_string(columnCount),
                                                                   std::to_string(valueCount), parting});
}

// A repeated id's error, naming the file and the row.
template <class Row>
void AddRow(TableMap<Row>& table, int32_t id, Row&& row, std::string (*file)()) {
  try {
    table.Add(id, std::move(row));
  } catch (const DuplicateKeyException& e) {
    throw DuplicateKeyException(e.id(), "Table file " + file() + ", the id cell: " + e.what());
  }
}

}  // namespace

// Coverage checks, one per description.
#define TABLE_COL(kind, name, position, ...) ColumnSpan{position, 1, 1},
#define TABLE_ARR(kind, name, length, first, stride, ...) ColumnSpan{first, length, stride},
#define TABLE_ROW(Name, count, columns)                                                                   \
  namespace {                                                                                             \
  constexpr ColumnSpan k##Name##Spans[] = {columns};                                                      \
  static_assert(CoversEachPosition(k##Name##Spans, count), "Tab_" #Name " does not cover its positions"); \
  }
#include "tables/TableSchema.def"
#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL

// The column names by position, for column-count errors.
#define TABLE_COL(kind, name, position, ...) \
  if (position == (p)) return #name;
#define TABLE_ARR(kind, name, length, first, stride, ...)                                         \
  if ((p) >= (first) && ((p) - (first)) % (stride) == 0 && ((p) - (first)) / (stride) < (length)) \
    return #name "[" + std::to_string(((p) - (first)) / (stride)) + "]";
#define TABLE_ROW(Name, count, columns)                                   \
  namespace {                                                             \
  std::string Name##ColumnAt(int p) { columns return std::to_string(p); } \
  }
#include "tables/TableSchema.def"
#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL

// The parsers.
#define TABLE_RANGE(...) RangeOf(__VA_OPT__(base::Ranges::__VA_ARGS__))
#define TABLE_COL(kind, name, position, ...) \
  ReadCell(row.name##_, values[(position)-1], {&GetInstanceFile, key, #name}, TABLE_RANGE(__VA_ARGS__));
#define TABLE_ARR(kind, name, length, first, stride, ...)                                                           \
  for (size_t k = 0; k < (length); ++k)                                                                             \
    ReadCell(row.name##_[k], values[(first)-1 + k * (stride)], {&GetInstanceFile, key, #name, static_cast<int>(k)}, \
             TABLE_RANGE(__VA_ARGS__));
#define TABLE_ROW(Name, count, columns)                                                                       \
  std::string Tab_##Name::GetInstanceFile() { return #Name ".txt"; }                                          \
                                                                                                              \
  void Tab_##Name::SerializableTable(TableValues values, std::string_view key, TableMap<Tab_##Name>& table) { \
    CheckShape(&GetInstanceFile, key, values.size(), count, &Name##ColumnAt);                                 \
    const int32_t id =                                                                                        \
        Converted(CellPlace{&GetInstanceFile, key}, [key] { return base::RuntimeText::ParseInt32(key); });    \
    Tab_##Name row;                                                                                           \
    columns AddRow(table, id, std::move(row), &GetInstanceFile);                                              \
  }
#include "tables/TableSchema.def"
#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL
#undef TABLE_RANGE

}  // namespace QvGame::Table
