#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GameRules.h"
#include "Player.h"
#include "protocol/messages/Messages.h"

// The player's records as the replies carry them, their texts cut to their bounds
// (base::Limits): a value stored before the bound still loads, and goes out within it.
class Snapshot {
 public:
  // The text's longest start within the units (base::Utf16), never splitting a character.
  static std::string Bounded(std::string_view text, int32_t units);

  static kelgame::message::PBUserBaseData Base(const Player& player, const GameRules& rules, int64_t now);
  static kelgame::message::PBUserBagData Bag(const Player& player);
  // The activity chapters with their stages' clears, and the normal stages open or cleared.
  static kelgame::message::PBUserCopyData Copy(const Player& player, const GameRules& rules);
  // Another account as seen by the player: in a friend list, a search or the assist list.
  static kelgame::message::PBFriend FriendOf(const Player& me, const Player& other, const GameTables& tables,
                                             int64_t now);
  // sender: the account that sent it, null for system mail or a sender gone.
  static kelgame::message::PBMail MailRecord(const Player::Mail& mail, const Player* sender, const GameTables& tables);
  // The fight's log as it is kept for a resume, in which it rides in every user-data reply:
  // refused (Refusal::kFightTooLarge) when it is larger than base::Limits::kFightLogBytes.
  static std::vector<uint8_t> KeptLog(const kelgame::message::DataBattle& battle);
};
