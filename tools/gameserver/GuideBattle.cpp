/*
 * Builds the fight from the tables' lowest card ids and a fixed seed, so equal tables and rules
 * give an equal reply.
 */
#include "GuideBattle.h"

#include <random>
#include <stdexcept>
#include <vector>

#include "BattleLog.h"

namespace msg = kelgame::message;

namespace {

constexpr int32_t kOwnPlaces[] = {0, 2, 5};
constexpr int32_t kEnemyPlaces[] = {6, 9};

}  // namespace

msg::SCBattleData GuideBattle::Build(const GameTables& tables) {
  const std::vector<int32_t> cards = GameTables::Ids(tables.Card());
  constexpr size_t kOwn = std::size(kOwnPlaces);
  // Three own places and two enemy places need five different cards; the sorted ids at indexes 0
  // to 2 fight for the player, those at 3 and 4 against.
  if (cards.size() < kOwn + std::size(kEnemyPlaces)) throw std::runtime_error("GuideBattle: too few Card rows");
  std::vector<BattleLog::Fighter> sides;
  uint64_t guid = 1;
  for (size_t i = 0; i < kOwn; ++i) {
    BattleLog::Fighter f;
    f.guid = guid++;
    f.templateId = cards[i];
    f.level = kOwnLevel;
    f.place = kOwnPlaces[i];
    sides.push_back(f);
  }
  for (size_t i = 0; i < std::size(kEnemyPlaces); ++i) {
    BattleLog::Fighter f;
    f.guid = guid++;
    f.templateId = cards[kOwn + i];
    // The level is left at the Fighter's default; only the own side gets kOwnLevel.
    f.place = kEnemyPlaces[i];
    sides.push_back(f);
  }
  std::mt19937 random(kSeed);
  msg::DataBattle battle = BattleLog::Fight(tables, sides, random);
  // Index 0 is the own side's win; changed tables or rules can turn the result.
  if (battle.Win_idx() != 0) throw std::runtime_error("GuideBattle: the stored fight is not won");
  // No stage: the tutorial's fight is counted on none.
  battle.SetMissionID(0);
  battle.SetRound_count(1);
  msg::SCBattleData reply;
  reply.SetBattle(battle);
  return reply;
}
