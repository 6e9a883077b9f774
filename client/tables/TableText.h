#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tables/TableRows.h"

namespace QvGame::Table {

// The tab-separated text of one table file, read without knowing where it came from: the client
// hands it the engine's files, the local game server its own folder.
class TableText {
 public:
  // Receives each line's cells after the first, and the first cell (the id).
  using SerializableTable = std::function<void(TableValues values, std::string_view key)>;

  // Hands every line of text to parser, skipping empty lines and a leading byte order mark. The
  // fault that stopped the read (a line without an id), or nothing; copy names the text in it. An
  // error the parser raises propagates, of the same type, its message told the line and the copy.
  static std::optional<std::string> ReadRows(std::string_view text, const std::string& copy,
                                             const SerializableTable& parser);
};

}  // namespace QvGame::Table
