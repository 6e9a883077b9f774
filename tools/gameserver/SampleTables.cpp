/*
 * Loads tab-separated text tables into memory once, in the constructor, and answers lookups from
 * that copy afterwards. Each line is split into cells; the first cell becomes the row's key and
 * the rest is kept as text. Numbers are parsed only when asked for, so a bad cell shows up as the
 * caller's fallback, not as a load failure.
 */
#include "SampleTables.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace {

constexpr const char* kTables[] = {"Card",         "Cardexperience", "Copy",         "Copydetail",       "DollarGamble",
                                   "Drop",         "Evolve",         "FriendGamble", "GambleCost",       "Iap",
                                   "Idexperience", "Item",           "PvpScore",     "PvpShop",          "Quest",
                                   "Randomname",   "Shopping",       "Skill",        "Skillbasicchance", "Skillupdate"};

// The whole text must be a number: "12" passes, "12a", " 12" and "+12" do not. After a false
// result, out may still have been written, as with the 12 of "12a".
bool Number(const std::string& text, int32_t& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // The file is opened in binary, so a CRLF line still ends in '\r' here; left on, it would make a
  // number in the last cell fail to parse.
  if (!cells.empty() && !cells.back().empty() && cells.back().back() == '\r') cells.back().pop_back();
  return cells;
}

}  // namespace

SampleTables::SampleTables(const std::string& tablesDir) {
  for (const char* name : kTables) {
    std::ifstream in(tablesDir + "/" + name + ".txt", std::ios::binary);
    // Made before anything is read, so a missing file still leaves an empty table.
    auto& rows = tables_[name];
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> cells = Split(line);
      int32_t id = 0;
      // Lines whose first cell is not a number (headers, notes) are passed over.
      if (!Number(cells.front(), id)) continue;
      // With the id gone, column 1 sits at index 0, which Text relies on.
      cells.erase(cells.begin());
      // An id met twice keeps its later row.
      rows[id] = std::move(cells);
    }
  }
}

bool SampleTables::Empty() const {
  return std::all_of(tables_.begin(), tables_.end(), [](const auto& table) { return table.second.empty(); });
}

std::vector<int32_t> SampleTables::Ids(const std::string& table) const {
  std::vector<int32_t> ids;
  const auto found = tables_.find(table);
  if (found == tables_.end()) return ids;
  for (const auto& [id, row] : found->second) ids.push_back(id);
  return ids;
}

bool SampleTables::Has(const std::string& table, int32_t id) const {
  const auto found = tables_.find(table);
  return found != tables_.end() && found->second.count(id) > 0;
}

std::string SampleTables::Text(const std::string& table, int32_t id, int column) const {
  const auto found = tables_.find(table);
  if (found == tables_.end()) return {};
  const auto row = found->second.find(id);
  if (row == found->second.end() || column < 1 || column > static_cast<int>(row->second.size())) return {};
  return row->second[static_cast<size_t>(column - 1)];
}

int32_t SampleTables::Int(const std::string& table, int32_t id, int column, int32_t fallback) const {
  int32_t value = 0;
  return Number(Text(table, id, column), value) ? value : fallback;
}
