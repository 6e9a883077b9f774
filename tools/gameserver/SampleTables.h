#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The client's sample tables as the server reads them: per table, its rows by id, each row the
// cells after the id. Columns are counted from 1, the first cell after the id, as in the
// client's table descriptions. A table that cannot be read is empty.
class SampleTables {
 public:
  using Row = std::vector<std::string>;

  SampleTables() = default;
  // Reads "<tablesDir>/<name>.txt" for every table the server's rules use.
  explicit SampleTables(const std::string& tablesDir);

  // No table could be read: each has no row (a table is listed whether or not its file was read).
  bool Empty() const;
  // The ids of a table, ascending.
  std::vector<int32_t> Ids(const std::string& table) const;
  bool Has(const std::string& table, int32_t id) const;
  // The cell as a number; fallback when the row, the cell or the number is missing.
  int32_t Int(const std::string& table, int32_t id, int column, int32_t fallback = 0) const;
  std::string Text(const std::string& table, int32_t id, int column) const;

 private:
  std::map<std::string, std::map<int32_t, Row>> tables_;
};
