#pragma once
#include "GameTables.h"
#include "protocol/messages/Messages.h"

// The tutorial's stored first fight (resources/guide/GuideBattle.bytes): a fixed won fight of
// three strong own cards against two weak enemies, computed by BattleLog from a fixed seed, so
// the checked-in file can be rebuilt and compared.
class GuideBattle {
 public:
  static constexpr uint32_t kSeed = 1003;
  static constexpr int32_t kOwnLevel = 20;

  // The stored reply: the fight alone, no base, bag or stage data, so that replaying it changes
  // nothing of the player. Throws when the tables cannot make a won fight.
  static kelgame::message::SCBattleData Build(const GameTables& tables);
};
