#pragma once
#include <cstdint>

#include "GameRules.h"
#include "Player.h"
#include "protocol/messages/Messages.h"

// The player's records as the replies carry them.
class Snapshot {
 public:
  static kelgame::message::PBUserBaseData Base(const Player& player, const GameRules& rules, int64_t now);
  static kelgame::message::PBUserBagData Bag(const Player& player);
  // The activity chapters with their stages' clears, and the normal stages open or cleared.
  static kelgame::message::PBUserCopyData Copy(const Player& player, const GameRules& rules);
  // Another account as seen by the player: in a friend list, a search or the assist list.
  static kelgame::message::PBFriend FriendOf(const Player& me, const Player& other, const GameTables& tables,
                                             int64_t now);
  // sender: the account that sent it, null for system mail or a sender gone.
  static kelgame::message::PBMail MailRecord(const Player::Mail& mail, const Player* sender, const GameTables& tables);
};
