/*
 * Defines the shared handler slots, which start empty. Calling an empty std::function throws
 * std::bad_function_call, so callers test a slot first, also after Reset.
 */
#include "player/PlayerModelLinks.h"

std::function<std::vector<std::string>()> PlayerModelLinks::protectedCardIds;
std::function<void(double)> PlayerModelLinks::startPowerClock;
std::function<void(const std::string&, int64_t)> PlayerModelLinks::setCurrentAccount;
std::function<void(const kelgame::message::DataBattle&)> PlayerModelLinks::restoreLastBattle;

void PlayerModelLinks::Reset() {
  protectedCardIds = nullptr;
  startPowerClock = nullptr;
  setCurrentAccount = nullptr;
  restoreLastBattle = nullptr;
}
