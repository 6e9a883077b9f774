#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tables/TableMap.h"

namespace QvGame::Table {

// The cells of one file line after its id.
using TableValues = std::span<const std::string_view>;

// The text an index accessor of a text array answers outside the array.
const std::string& EmptyTableText();

#define TABLE_FIELD_INT int32_t
#define TABLE_FIELD_FLOAT float
#define TABLE_FIELD_TEXT std::string
#define TABLE_GETTER_INT int32_t
#define TABLE_GETTER_FLOAT float
#define TABLE_GETTER_TEXT const std::string&
#define TABLE_OUTSIDE_INT (-1)
#define TABLE_OUTSIDE_TEXT (EmptyTableText())

#define TABLE_COL(kind, name, position, ...)                 \
 public:                                                     \
  TABLE_GETTER_##kind get_##name() const { return name##_; } \
                                                             \
 private:                                                    \
  TABLE_FIELD_##kind name##_{};

#define TABLE_ARR(kind, name, length, first, stride, ...)                                 \
 public:                                                                                  \
  static constexpr int k##name##Length = length;                                          \
  TABLE_GETTER_##kind Get##name##byIndex(int i) const {                                   \
    return i >= 0 && i < length ? name##_[static_cast<size_t>(i)] : TABLE_OUTSIDE_##kind; \
  }                                                                                       \
                                                                                          \
 private:                                                                                 \
  std::array<TABLE_FIELD_##kind, length> name##_{};

// A read-only row; the id is the key it is stored under, not a field.
#define TABLE_ROW(Name, count, columns)                                                            \
  class Tab_##Name {                                                                               \
   public:                                                                                         \
    static constexpr int kColumnCount = count;                                                     \
    /* "<Name>.txt"; the part before the first point locates both copies. */                       \
    static std::string GetInstanceFile();                                                          \
    /* Reads the table file into table through TableManager, which defines it; raises              \
       TableException when it cannot be read. */                                                   \
    bool LoadTable(TableMap<Tab_##Name>& table);                                                   \
    /* Builds one row from a line's cells and adds it under its id. */                             \
    void SerializableTable(TableValues values, std::string_view key, TableMap<Tab_##Name>& table); \
    columns                                                                                        \
  };

#include "tables/TableSchema.def"

#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL

}  // namespace QvGame::Table
