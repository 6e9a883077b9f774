/*
 * Loads each table of the GAME_TABLES list through one generic lambda, which notes a file that
 * does not open instead of throwing at once, since a gap counts as an error only if some other
 * table was found.
 */
#include "GameTables.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "TableChecks.h"
#include "tables/TableText.h"

namespace {

using QvGame::Table::TableText;
using QvGame::Table::TableValues;

}  // namespace

GameTables::GameTables(const std::string& tablesDir) {
  std::vector<std::string> missing;
  const auto load = [&]<class Row>(Table<Row>& table) {
    const std::string path = tablesDir + "/" + Row::GetInstanceFile();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      missing.push_back(path);
      return;
    }
    // One opened file, even one without rows, makes the set non-empty, and from then on a missing
    // table is an error.
    empty_ = false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("table file " + path + " cannot be read");
    const std::optional<std::string> fault = TableText::ReadRows(
        text, path,
        [&table](TableValues values, std::string_view key) { Row().SerializableTable(values, key, table); });
    if (fault) throw std::runtime_error("table file " + path + " cannot be read whole: " + *fault);
  };
#define GAME_TABLE_LOAD(Name) load(Name##_);
  GAME_TABLES(GAME_TABLE_LOAD)
#undef GAME_TABLE_LOAD
  if (!empty_ && !missing.empty())
    throw std::runtime_error("table file " + missing.front() +
                             " cannot be read; the server's rules need it beside the other tables. Restore it from "
                             "the client's tables (resources/tables)");
  // Must stay last: the checks receive the whole object, so each table has to be loaded by now.
  if (!empty_) TableChecks::Check(*this, tablesDir);
}
