/*
 * Turns two line-ups into a finished fight and later reads from such a log who fell. Fight first
 * builds a working card and a log record for each fighter, then runs the turns on the working
 * cards, writing each action down after its effect is applied. One random engine serves critical
 * hits and buffs, so the order and number of its draws are part of the result. Fallen needs only
 * the log, not the working cards, and relies on the same slot numbers to match actions to cards.
 */
#include "BattleLog.h"

#include <algorithm>
#include <map>

namespace msg = kelgame::message;

namespace {

using QvGame::Table::Tab_Card;
using QvGame::Table::Tab_Item;
using QvGame::Table::Tab_Skill;

constexpr int32_t kAttackItem = 10000;
constexpr int32_t kHpItem = 10001;
constexpr int32_t kHealCamp = 1;
constexpr int32_t kVolEvery = 3;
constexpr int32_t kCritOneIn = 5;
constexpr int32_t kBuffTurns = 2;

// The state of one fighter during the fight; hp may fall below 0 here, and Single clamps it for
// the log.
struct Card {
  BattleLog::Fighter from;
  int32_t hp = 0;
  int32_t maxHp = 0;
  int32_t attack = 0;
  int32_t comm = 0;
  int32_t vol = 0;
  int32_t comb = 0;
  int32_t actions = 0;
  std::vector<msg::DataBuffInfo> buffs;
  bool Alive() const { return hp > 0; }
  bool Mine() const { return from.place < BattleLog::kFirstEnemySlot; }
};

// Captures the card as it stands at the call, so it must be called after the action's effect to
// show the new hit points and buffs.
msg::DataSingleAction Single(const Card& card) {
  msg::DataSingleAction single;
  single.SetCard_idx(card.from.place);
  single.SetCur_hp(std::max(0, card.hp));
  for (const auto& buff : card.buffs) single.AddBuffInfo(buff);
  return single;
}

// Counts down the card's own buffs at its turn.
void AgeBuffs(Card& card) {
  // Runs before the card acts, so a buff it puts on itself by healing is not shortened in the same
  // turn. A buff set to 2 drops to 1 at the card's next turn and is erased at the one after.
  for (auto& buff : card.buffs) buff.SetBuf_value(buff.Buf_value() - 1);
  card.buffs.erase(
      std::remove_if(card.buffs.begin(), card.buffs.end(), [](const auto& b) { return b.Buf_value() <= 0; }),
      card.buffs.end());
}

}  // namespace

msg::DataBattle BattleLog::Fight(const GameTables& tables, const std::vector<Fighter>& sides, std::mt19937& random) {
  msg::DataBattle battle;
  std::vector<Card> cards;
  for (const Fighter& f : sides) {
    Card card;
    card.from = f;
    const Tab_Card* row = tables.Card().Find(f.templateId);
    // A level below LevelBase counts as no growth. With HpBase 100, LevelBase 1 and HpGrow 20,
    // level 5 gives 4 steps and 180 hit points before trainings.
    const int32_t grown = std::max(0, f.level - GameTables::Or(row, 1, &Tab_Card::get_LevelBase));
    card.hp = GameTables::Or(row, 100, &Tab_Card::get_HpBase) + grown * GameTables::Or(row, 0, &Tab_Card::get_HpGrow) +
              f.hpTimes * GameTables::Or(tables.Item().Find(kHpItem), 0, &Tab_Item::get_Value);
    card.attack = GameTables::Or(row, 10, &Tab_Card::get_AttackBase) +
                  grown * GameTables::Or(row, 0, &Tab_Card::get_AttackGrow) +
                  f.attackTimes * GameTables::Or(tables.Item().Find(kAttackItem), 0, &Tab_Item::get_Value);
    // A fixed value replaces the trained total too, not just the row's share.
    if (f.hitPoints > 0) card.hp = f.hitPoints;
    card.hp = std::max(1, card.hp);
    card.maxHp = card.hp;
    card.comm = GameTables::Or(row, 0, &Tab_Card::get_SkillComm);
    card.vol = GameTables::Or(row, 0, &Tab_Card::get_SkillVol);
    card.comb = GameTables::Or(row, 0, &Tab_Card::get_SkillComb);
    msg::BattleCard record;
    record.SetCardguid(f.guid);
    record.SetCardID(f.templateId);
    record.SetPlace_idx(f.place);
    record.SetState(f.dead ? 1 : 0);
    record.SetIsfriend(f.isFriend ? 1 : 0);
    record.SetBag(f.drop);
    record.SetInit_hp(f.dead ? 0 : card.hp);
    record.SetCommSkillId(card.comm);
    record.SetVolSkillId(card.vol);
    record.SetCombSkillId(card.comb);
    battle.AddUserCard(std::move(record));
    // Zeroed only after the record is made; the fallen card stays in the list but is passed over
    // as actor and target.
    if (f.dead) card.hp = 0;
    cards.push_back(std::move(card));
  }
  // Sorts indices, not cards, so the card list keeps the order of sides, which also settles ties
  // between targets.
  std::vector<size_t> order(cards.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (cards[a].attack != cards[b].attack) return cards[a].attack > cards[b].attack;
    return cards[a].from.place < cards[b].from.place;
  });
  const auto sideAlive = [&](bool mine) {
    return std::any_of(cards.begin(), cards.end(), [&](const Card& c) { return c.Mine() == mine && c.Alive(); });
  };
  bool won = false;
  for (int32_t turn = 0; turn < kMaxTurns && sideAlive(true) && sideAlive(false); ++turn) {
    msg::DataRound round;
    for (const size_t index : order) {
      Card& actor = cards[index];
      // Checked again for each card, since an earlier action in the same turn may have killed it
      // or ended the fight.
      if (!actor.Alive() || !sideAlive(true) || !sideAlive(false)) continue;
      AgeBuffs(actor);
      ++actor.actions;
      const Tab_Skill* vol = tables.Skill().Find(actor.vol);
      int32_t skill = actor.actions % kVolEvery == 0 && vol ? actor.vol : actor.comm;
      // With no row for SkillComm, SkillVol is played on every action; with neither, the card
      // passes, though its turn has still aged its buffs and counted as an action.
      if (!tables.Skill().Contains(skill)) skill = vol ? actor.vol : 0;
      if (skill == 0) continue;
      const Tab_Skill* used = tables.Skill().Find(skill);
      const bool heal = GameTables::Or(used, 0, &Tab_Skill::get_Camp) == kHealCamp;
      Card* target = nullptr;
      for (Card& c : cards) {
        // A heal takes only the actor's own side, itself included; any other skill takes only the
        // opposite side.
        if (!c.Alive() || (c.Mine() == actor.Mine()) != heal) continue;
        if (!target || (heal ? c.hp < target->hp : c.from.place < target->from.place)) target = &c;
      }
      if (!target) continue;
      // Attack 200 with DamagePer 150 and DamageValue 30 gives 330, or 495 when critical. Integer
      // division drops fractions.
      int32_t amount = actor.attack * GameTables::Or(used, 100, &Tab_Skill::get_DamagePer) / 100 +
                       GameTables::Or(used, 0, &Tab_Skill::get_DamageValue);
      // A heal stops before the draw, so it uses no random number here.
      const bool crit = !heal && random() % kCritOneIn == 0;
      if (crit) amount = amount * 3 / 2;
      amount = std::max(1, amount);
      target->hp = heal ? std::min(target->maxHp, target->hp + amount) : target->hp - amount;
      const int32_t buff = GameTables::Or(used, -1, &Tab_Skill::GetLv1BfIdbyIndex, 0);
      const int32_t chance = GameTables::Or(used, 0, &Tab_Skill::GetLv1BfProbbyIndex, 0);
      // The engine is drawn from only when the target survived and the skill has a buff; moving
      // the draw forward would change later results for the same seed.
      if (target->Alive() && buff > 0 && static_cast<int32_t>(random() % 100) < chance) {
        auto same =
            std::find_if(target->buffs.begin(), target->buffs.end(), [&](const auto& b) { return b.Buf_id() == buff; });
        if (same == target->buffs.end()) {
          msg::DataBuffInfo info;
          info.SetBuf_id(buff);
          info.SetBuf_value(kBuffTurns);
          target->buffs.push_back(info);
        } else {
          // A repeated buff is renewed to its full length instead of being stacked.
          same->SetBuf_value(kBuffTurns);
        }
      }
      if (!target->Alive()) {
        target->buffs.clear();
        if (!target->Mine() && target->from.drop.Type() != 0) battle.AddDrops(target->from.drop);
      }
      msg::DataAction action;
      msg::DataSingleAction acting = Single(actor);
      acting.SetSkillid(skill);
      action.AddAttacker_actions(std::move(acting));
      msg::DataSingleAction reached = Single(*target);
      // Att_value is the full amount even when the heal was capped: 50 on a card at 90 of 100 logs
      // 50 with Cur_hp 100.
      reached.SetAtt_value(heal ? amount : -amount);
      reached.SetBeCrit(crit ? 1 : 0);
      action.AddBe_attacker_actions(std::move(reached));
      round.AddActions(std::move(action));
    }
    battle.AddRounds(std::move(round));
  }
  // Reaching the turn limit with enemies alive is therefore a loss; Win_idx 0 means the player's
  // side won.
  won = !sideAlive(false) && sideAlive(true);
  battle.SetWin_idx(won ? 0 : 1);
  battle.SetMissionID(0);
  battle.SetRound_count(0);
  return battle;
}

std::set<uint64_t> BattleLog::Fallen(const msg::DataBattle& battle) {
  std::map<int32_t, uint64_t> own;
  std::set<uint64_t> fallen;
  for (const auto& card : battle.userCardList()) {
    if (card.Place_idx() >= kFirstEnemySlot) continue;
    own[card.Place_idx()] = card.Cardguid();
    if (card.State() == 1) fallen.insert(card.Cardguid());
  }
  const auto note = [&](const msg::DataSingleAction& single) {
    const auto at = own.find(single.Card_idx());
    // One action at 0 hit points is enough, because Fight never heals a dead card. Enemy slots are
    // not in the map and are ignored.
    if (at != own.end() && single.Cur_hp() <= 0) fallen.insert(at->second);
  };
  for (const auto& round : battle.roundsList())
    for (const auto& action : round.actionsList()) {
      for (const auto& single : action.attacker_actionsList()) note(single);
      for (const auto& single : action.be_attacker_actionsList()) note(single);
    }
  return fallen;
}
