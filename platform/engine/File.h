#pragma once
#include <optional>
#include <string>

namespace eng {

// Whole-file access for game code (updated tables in the data folder and the like).
class File {
 public:
  static bool Exists(const std::string& path);
  static std::optional<std::string> ReadAllText(const std::string& path);
};

}  // namespace eng
