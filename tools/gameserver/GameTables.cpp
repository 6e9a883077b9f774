#include "GameTables.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tables/TableText.h"

namespace {

using QvGame::Table::TableText;
using QvGame::Table::TableValues;

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> TableFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace

GameTables::GameTables(const std::string& tablesDir) {
  std::vector<std::string> missing;
  const auto load = [&]<class Row>(Table<Row>& table) {
    const std::string path = tablesDir + "/" + Row::GetInstanceFile();
    const std::optional<std::string> text = TableFileText(path);
    if (!text) {
      missing.push_back(path);
      return;
    }
    empty_ = false;
    const std::optional<std::string> fault = TableText::ReadRows(
        *text, path,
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
}
