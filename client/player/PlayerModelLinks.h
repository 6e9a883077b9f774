#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelgame::message {
class DataBattle;
}

// What the player model asks of the application object, the saved accounts and the battle
// replay model. Each of those installs its handler when it starts; until then the model goes on
// without it (no protected cards, no clock, no current account, no rebuilt fight).
class PlayerModelLinks {
 public:
  // The protected cards' GUIDs as decimal texts.
  static std::function<std::vector<std::string>()> protectedCardIds;
  // Sets the stamina clock's start to the current local time minus this many seconds.
  static std::function<void(double secondsAgo)> startPowerClock;
  // Makes the maker account (user name, account id) the current saved account.
  static std::function<void(const std::string& userName, int64_t accountId)> setCurrentAccount;
  // Rebuilds the unfinished fight in the model's battle data.
  static std::function<void(const kelgame::message::DataBattle& battle)> restoreLastBattle;

  // Forgets every handler.
  static void Reset();
};
