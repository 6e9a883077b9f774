#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/TableMap.h"
#include "tables/TableRows.h"

// The tables the server's rules read, one per row class of the client's table descriptions.
// clang-format off
#define GAME_TABLES(X)                                                                                     \
  X(Card) X(Cardexperience) X(Copy) X(Copydetail) X(DollarGamble) X(Evolve) X(FriendGamble) X(GambleCost) \
  X(Iap) X(Idexperience) X(Item) X(PvpShop) X(Quest) X(Skill) X(Skillbasicchance) X(Skillupdate)
// clang-format on

// The client's tables as the server reads them: the same files, read into the same typed rows.
class GameTables {
 public:
  template <class Row>
  using Table = QvGame::Table::TableMap<Row>;

  // No rows in any table.
  GameTables() = default;
  // Reads "<tablesDir>/<Name>.txt" for every table above. A folder that holds none of them gives
  // empty tables (see Empty); a file that is missing while others are there, or that does not
  // read whole, raises an exception naming the file and, for a bad row, its line, row and column
  // (the rows' own errors: TableException, base::RuntimeText's number errors, DuplicateKeyException),
  // or that breaks a rule the server relies on (TableChecks), naming the file, row and column.
  explicit GameTables(const std::string& tablesDir);

  // No table file was found.
  bool Empty() const { return empty_; }

#define GAME_TABLE_ACCESSOR(Name) \
  const Table<QvGame::Table::Tab_##Name>& Name() const { return Name##_; }
  GAME_TABLES(GAME_TABLE_ACCESSOR)
#undef GAME_TABLE_ACCESSOR

  // A table's ids, ascending, whatever order its file lists them in.
  template <class Row>
  static std::vector<int32_t> Ids(const Table<Row>& table) {
    std::vector<int32_t> ids;
    ids.reserve(table.size());
    for (const auto& entry : table) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // What a row's getter answers, or fallback where there is no row.
  template <class Row, class Getter, class... Index>
  static int32_t Or(const Row* row, int32_t fallback, Getter getter, Index... index) {
    return row ? (row->*getter)(index...) : fallback;
  }

 private:
  bool empty_ = true;
#define GAME_TABLE_MEMBER(Name) Table<QvGame::Table::Tab_##Name> Name##_;
  GAME_TABLES(GAME_TABLE_MEMBER)
#undef GAME_TABLE_MEMBER
};
