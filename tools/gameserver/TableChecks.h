#pragma once
#include <string>

class GameTables;

// What the server's rules take for granted of the tables they read: prices above 0, rows that a
// reward, a drop, a draw, an evolution or a chapter names are there, a stage in the chapter it
// names, and the like (the list is in TableChecks.cpp). A table that breaks one would have the
// server sell for nothing, pay nothing for a claim or list a stage it refuses, so the start
// stops instead.
class TableChecks {
 public:
  // Throws std::runtime_error naming the first rule broken: the file under tablesDir, the row,
  // the column and the value found.
  static void Check(const GameTables& tables, const std::string& tablesDir);
};
