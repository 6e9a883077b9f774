#pragma once
#include <optional>
#include <string>

#include "Player.h"

// A player's file in the server's data folder: "<data>/players/<account id>.json", one JSON
// object whose keys are the Player fields' names. A test may write one by hand; keys left out
// keep Player's defaults. The payment ledger is "payments", a list of {orderId, productId,
// goodsId, price, diamonds, credited}; the ledger entries earlier servers kept among
// "usedCodes" read as payments whose price and diamonds are not known. It holds the password's
// hash and salt, the device proofs and the paid orders, so it is written for its owner alone
// (mode 600), as the client's own files are.
class PlayerFile {
 public:
  static std::string PathOf(const std::string& dataDir, int64_t accountId);
  // Replaces the player's file whole (base::SafeFile::Replace): on failure error names the file
  // and the step, and the file holds its old content, or the new one when only the folder's sync
  // failed.
  [[nodiscard]] static bool Save(const std::string& dataDir, const Player& player, std::string& error);
  // Writes the text to the path and syncs it to the disk, for a file renamed into place later; on
  // failure error names the file and the step, and nothing is left there.
  [[nodiscard]] static bool WriteFile(const std::string& path, const std::string& text, std::string& error);
  // Takes the rights of everyone but the owner from a file an older server wrote (mode 644);
  // false with the reason when they cannot be taken.
  [[nodiscard]] static bool KeepPrivate(const std::string& path, std::string& error);
  // Nothing when the file is missing or not a player; error then says why.
  [[nodiscard]] static std::optional<Player> Load(const std::string& path, std::string& error);

  static std::string ToText(const Player& player);
  static std::optional<Player> FromText(const std::string& text, std::string& error);
};
