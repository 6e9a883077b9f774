#pragma once
#include <optional>
#include <string>

#include "Player.h"

// A player's file in the server's data folder: "<data>/players/<account id>.json", one JSON
// object whose keys are the Player fields' names. A test may write one by hand; keys left out
// keep Player's defaults.
class PlayerFile {
 public:
  static std::string PathOf(const std::string& dataDir, int64_t accountId);
  // Writes atomically: a temporary file beside it, flushed, then renamed over it.
  static bool Save(const std::string& dataDir, const Player& player, std::string& error);
  // Writes the text to the path and flushes it to the disk; on failure nothing is left there.
  static bool WriteFile(const std::string& path, const std::string& text, std::string& error);
  // Nothing when the file is missing or not a player; error then says why.
  static std::optional<Player> Load(const std::string& path, std::string& error);

  static std::string ToText(const Player& player);
  static std::optional<Player> FromText(const std::string& text, std::string& error);
};
