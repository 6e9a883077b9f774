#include "tables/TableRows.h"

#include <functional>

#include "core/TextConvert.h"
#include "tables/TableException.h"
#include "tables/TableManager.h"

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

void ReadCell(int32_t& field, std::string_view cell) { field = TextConvert::ParseInt32(cell); }
void ReadCell(float& field, std::string_view cell) { field = TextConvert::ParseSingle(cell); }
void ReadCell(std::string& field, std::string_view cell) { field.assign(cell); }

// The file name is only built when a row is refused.
void CheckShape(std::string (*file)(), std::string_view key, size_t valueCount, int columnCount) {
  if (key.empty()) throw TableException::ErrorReader(TableException::kEmptyId, {file()});
  if (valueCount != static_cast<size_t>(columnCount)) {
    throw TableException::ErrorReader(TableException::kColumnCount,
                                      {file(), std::to_string(columnCount), std::to_string(valueCount)});
  }
}

}  // namespace

// Coverage checks, one per description.
#define TABLE_COL(kind, name, position) ColumnSpan{position, 1, 1},
#define TABLE_ARR(kind, name, length, first, stride) ColumnSpan{first, length, stride},
#define TABLE_ROW(Name, count, columns)                                                                   \
  namespace {                                                                                             \
  constexpr ColumnSpan k##Name##Spans[] = {columns};                                                      \
  static_assert(CoversEachPosition(k##Name##Spans, count), "Tab_" #Name " does not cover its positions"); \
  }
#include "tables/TableSchema.def"
#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL

// The loaders and parsers.
#define TABLE_COL(kind, name, position) ReadCell(row.name##_, values[(position)-1]);
#define TABLE_ARR(kind, name, length, first, stride) \
  for (size_t k = 0; k < (length); ++k) ReadCell(row.name##_[k], values[(first)-1 + k * (stride)]);
#define TABLE_ROW(Name, count, columns)                                                                             \
  std::string Tab_##Name::GetInstanceFile() { return #Name ".txt"; }                                                \
                                                                                                                    \
  bool Tab_##Name::LoadTable(TableMap<Tab_##Name>& table) {                                                         \
    const std::string file = GetInstanceFile();                                                                     \
    const bool read = TableManager::ReaderPList(                                                                    \
        file, [this, &table](TableValues values, std::string_view key) { SerializableTable(values, key, table); }); \
    if (!read) throw TableException::ErrorReader(TableException::kReadFailure, {file});                             \
    return true;                                                                                                    \
  }                                                                                                                 \
                                                                                                                    \
  void Tab_##Name::SerializableTable(TableValues values, std::string_view key, TableMap<Tab_##Name>& table) {       \
    CheckShape(&GetInstanceFile, key, values.size(), count);                                                        \
    const int32_t id = TextConvert::ParseInt32(key);                                                                \
    Tab_##Name row;                                                                                                 \
    columns table.Add(id, std::move(row));                                                                          \
  }
#include "tables/TableSchema.def"
#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL

}  // namespace QvGame::Table
