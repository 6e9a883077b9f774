#pragma once
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "GameTables.h"
#include "protocol/messages/Messages.h"

// Computes one fight between two sides and writes it as the client's battle log.
//
// The fight is plain and deterministic for a given random engine state:
// - Hit points: HpBase + (level - LevelBase) x HpGrow, plus each HP training's item Value (or
//   the fighter's own hitPoints); attack: AttackBase + (level - LevelBase) x AttackGrow, plus each attack training's
//   Value.
// - Turn order: every living card once a turn, by attack (highest first), then by slot.
// - Each card plays its SkillVol skill on every third action of its own, SkillComm otherwise
//   (a skill id without a Skill row is not played: the card plays the other one).
// - A skill of Camp 1 heals the ally with the fewest hit points by attack x DamagePer / 100 +
//   DamageValue; any other skill hits the living enemy on the lowest slot for that much; one
//   hit in five (by the random engine) is critical, x 3 / 2.
// - The skill's first buff (Lv1BfId, with Lv1BfProb percent by the random engine) lands on the
//   reached card for two of its turns; buffs are shown and carry no numbers.
// - A card at 0 hit points dies and drops its bag. The player's side wins when the enemy side
//   is all dead; after 20 turns, or with the player's side all dead, it loses.
class BattleLog {
 public:
  struct Fighter {
    uint64_t guid = 0;
    int32_t templateId = 0;
    int32_t level = 1;
    int32_t place = 0;  // 0 to 5 the player's side, 6 to 11 the enemy's
    int32_t attackTimes = 0;
    int32_t hpTimes = 0;
    bool isFriend = false;
    bool dead = false;               // fell in an earlier fight of the stage
    int32_t hitPoints = 0;           // above 0: its hit points, in place of its Card row's
    kelgame::message::DropBag drop;  // what it leaves when it dies; Type 0: nothing
  };
  static constexpr int32_t kMaxTurns = 20;
  static constexpr int32_t kFirstEnemySlot = 6;

  // Fills userCard, rounds, Win_idx and drops (the bags of the enemies that died); the caller
  // sets the stage, the fight number, experience and friend fields.
  static kelgame::message::DataBattle Fight(const GameTables& tables, const std::vector<Fighter>& sides,
                                            std::mt19937& random);
  // The guids of the player's cards that are down as the log ends: sent dead, or left at 0 hit
  // points by an action.
  static std::set<uint64_t> Fallen(const kelgame::message::DataBattle& battle);
};
