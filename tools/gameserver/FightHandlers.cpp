#include "FightHandlers.h"

#include <algorithm>
#include <exception>
#include <set>

#include "BattleLog.h"
#include "HandlerTable.h"
#include "Refusal.h"
#include "Snapshot.h"
#include "base/FightRule.h"
#include "base/Limits.h"
#include "base/Ranges.h"
#include "protocol/messages/Messages.h"

namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

using base::FightRule;
using QvGame::Table::Tab_Copy;
using QvGame::Table::Tab_Copydetail;
using QvGame::Table::Tab_PvpShop;

// A stage's enemies of its first, second and third fight.
constexpr int32_t (Tab_Copydetail::*kFightEnemies[])(int) const = {
    &Tab_Copydetail::GetFight1byIndex, &Tab_Copydetail::GetFight2byIndex, &Tab_Copydetail::GetFight3byIndex};
constexpr int kFightSlots = Tab_Copydetail::kFight1Length;

constexpr int32_t kFightsPerStage = FightRule::kFightsPerStage;
constexpr int32_t kRevivePrice = 1000;
constexpr int32_t kAssistPoints = 10;
constexpr int32_t kRankedRound = 3;
constexpr int32_t kRankedOffers = 5;
constexpr int32_t kDropMoney = 1;
constexpr int32_t kDropCard = 2;
constexpr int32_t kDropItem = 3;
constexpr int32_t kMailCard = 3;  // a system mail's goods: a card
constexpr int32_t kClosed = 0;

// One engine per fight, seeded from the server's seed and the fight, so that a fight's log does
// not depend on what other accounts did before it.
std::mt19937 FightRandom(Exchange& ex, int64_t opponent, int32_t round) {
  std::seed_seq seed{ex.rules.seed(), static_cast<uint32_t>(ex.me.accountId), static_cast<uint32_t>(opponent),
                     static_cast<uint32_t>(round)};
  return std::mt19937(seed);
}

BattleLog::Fighter FromCard(const Player::Card& card, int32_t place, bool isFriend) {
  BattleLog::Fighter f;
  f.guid = static_cast<uint64_t>(card.id);
  f.templateId = card.templateId;
  f.level = card.level;
  f.place = place;
  f.attackTimes = card.attackTimes;
  f.hpTimes = card.hpTimes;
  f.isFriend = isFriend;
  return f;
}

// The request's side refused unless the rule allows it: each card once on a position of its own,
// own cards from the team, a borrowed card only the lent one (none: FightRule::kNoCard).
void CheckSide(const std::vector<msg::BattleCard>& info, const std::vector<int64_t>& team, int64_t lent) {
  std::vector<FightRule::Placed> side;
  for (const auto& card : info)
    side.push_back({static_cast<int64_t>(card.Cardguid()), card.Place_idx(), card.Isfriend() != 0});
  if (FightRule::CheckSide(side, team, lent) != FightRule::Fault::None) throw Refusal(Refusal::kCardNotUsable);
}

// The player's own cards the request places, as the bag holds them now.
std::vector<Player::Card> OwnCards(const Player& me, const std::vector<msg::BattleCard>& info) {
  std::vector<Player::Card> own;
  for (const auto& card : info) {
    if (card.Isfriend() != 0) continue;
    const Player::Card* owned = me.FindCard(static_cast<int64_t>(card.Cardguid()));
    if (!owned) throw Refusal(Refusal::kCardNotUsable);
    own.push_back(*owned);
  }
  return own;
}

// The player's side as the request places it and states it, each card as given: the own cards
// and the lent one (id 0: none).
std::vector<BattleLog::Fighter> Fighters(const std::vector<msg::BattleCard>& info, const std::vector<Player::Card>& own,
                                         const Player::Card& lent) {
  std::vector<BattleLog::Fighter> side;
  for (const auto& card : info) {
    const auto guid = static_cast<int64_t>(card.Cardguid());
    const Player::Card* found = nullptr;
    if (card.Isfriend() != 0) {
      if (lent.id != 0 && lent.id == guid) found = &lent;
    } else {
      const auto at = std::find_if(own.begin(), own.end(), [guid](const Player::Card& c) { return c.id == guid; });
      if (at != own.end()) found = &*at;
    }
    if (!found) throw Refusal(Refusal::kCardNotUsable);
    BattleLog::Fighter f = FromCard(*found, card.Place_idx(), card.Isfriend() != 0);
    f.dead = card.State() == 1;
    side.push_back(f);
  }
  return side;
}

// What the revives between the last fight and this one cost: the request's Cost_money, which
// must pay for every card that was down as the last log ended and is sent alive again (the k-th
// revive costing kRevivePrice x k). Cards sent dead stay down, revived or not.
int32_t Revives(const msg::DataBattle& last, const std::vector<BattleLog::Fighter>& sides, int32_t paid) {
  const std::set<uint64_t> fallen = BattleLog::Fallen(last);
  int32_t revived = 0;
  for (const auto& f : sides)
    if (!f.dead && fallen.count(f.guid)) ++revived;
  const int64_t cost = int64_t{kRevivePrice} * revived * (revived + 1) / 2;
  if (paid < cost) throw Refusal(Refusal::kCardNotUsable);
  return std::max(0, paid);
}

// The stage's enemies of a fight; where the table lists none, stand-ins from the Card table:
// 1 + the fight's number of cards, at the stage's id as level.
std::vector<BattleLog::Fighter> Enemies(const GameTables& tables, int32_t stage, int32_t round) {
  std::vector<BattleLog::Fighter> enemies;
  const Tab_Copydetail* row = tables.Copydetail().Find(stage);
  for (int i = 0; i < kFightSlots; ++i) {
    const int32_t templateId = GameTables::Or(row, 0, kFightEnemies[round - 1], i);
    if (templateId <= 0 || !tables.Card().Contains(templateId)) continue;
    BattleLog::Fighter f;
    f.templateId = templateId;
    f.level = std::max(1, stage);
    f.place = BattleLog::kFirstEnemySlot + i;
    enemies.push_back(f);
  }
  if (enemies.empty()) {
    const std::vector<int32_t> cards = GameTables::Ids(tables.Card());
    for (int32_t i = 0; i <= round && !cards.empty(); ++i) {
      BattleLog::Fighter f;
      f.templateId = cards[static_cast<size_t>(stage + round + i) % cards.size()];
      f.level = std::max(1, stage);
      f.place = BattleLog::kFirstEnemySlot + i;
      enemies.push_back(f);
    }
  }
  for (size_t i = 0; i < enemies.size(); ++i) enemies[i].guid = static_cast<uint64_t>(i + 1);
  return enemies;
}

// What the enemies leave: the first a share of the stage's gold, the second the fight's item of
// the stage's drop list, the last enemy of the last fight its own card.
void GiveBags(const GameTables& tables, int32_t stage, int32_t round, std::vector<BattleLog::Fighter>& enemies) {
  if (enemies.empty()) return;
  enemies[0].drop.SetType(kDropMoney);
  const Tab_Copydetail* row = tables.Copydetail().Find(stage);
  enemies[0].drop.SetValue(GameTables::Or(row, 0, &Tab_Copydetail::get_CopyGold) / kFightsPerStage);
  const int32_t item = GameTables::Or(row, -1, &Tab_Copydetail::GetDropItembyIndex, round - 1);
  if (enemies.size() > 1 && tables.Item().Contains(item)) {
    enemies[1].drop.SetType(kDropItem);
    enemies[1].drop.SetValue(item);
  }
  if (round == kFightsPerStage && enemies.size() > 2) {
    enemies.back().drop.SetType(kDropCard);
    enemies.back().drop.SetValue(enemies.back().templateId);
  }
}

// What closing the account's fight pays: the kept money, items and cards (a card that finds
// the bag full waits in the mailbox as goods to collect; without a store, as in a preview, the
// mail is left out), a won stage counted and the next one opened, the assist points (none for a
// lost fight) and the experience. The fight is over afterwards.
void Settle(const GameRules& rules, Player& me, PlayerStore* store, int64_t now) {
  const GameTables& tables = rules.tables();
  Player::Fight& fight = me.fight;
  // A fight always closes: what it pays past the top of a total's range stops there.
  using base::Ranges;
  me.money = Ranges::kMoney.Clamp(int64_t{me.money} + fight.money);
  for (const auto& drop : fight.drops) {
    if (drop.type == kDropItem) me.items[drop.value] = Ranges::kCount.Clamp(int64_t{me.items[drop.value]} + 1);
    if (drop.type != kDropCard || !tables.Card().Contains(drop.value)) continue;
    if (static_cast<int32_t>(me.cards.size()) < me.bagCapacity) {
      me.AddCard(drop.value);
    } else if (store) {
      Player::Mail mail;
      mail.id = store->NextMailId();
      mail.type = GameRules::kMailSystem;
      mail.time = now;
      mail.itemType = kMailCard;
      mail.itemValue = drop.value;
      mail.state = GameRules::kMailUnread;
      me.mails.push_back(mail);
    }
  }
  if (fight.won && fight.round == kFightsPerStage) {
    int32_t& clears = me.stages[fight.missionId];
    const bool first = clears == 0;
    clears = Ranges::kCount.Clamp(int64_t{clears} + 1);
    if (const int32_t next = rules.NextStage(fight.missionId)) me.stages.emplace(next, 0);
    rules.CountTask(me, GameRules::kQuestStages, 1);
    if (first) rules.AdvanceTutorial(me, GameRules::TutorialEvent::StageCleared, fight.missionId);
  }
  if (fight.friendId != 0 && fight.won) {
    me.friendPoint = Ranges::kPoints.Clamp(int64_t{me.friendPoint} + fight.friendPoints);
    if (Player::Friend* link = me.FindFriend(fight.friendId))
      link->friendship = Ranges::kPoints.Clamp(int64_t{link->friendship} + fight.friendPoints);
  }
  rules.GainExp(me, fight.exp);
  fight = Player::Fight{};
}

// The bag and stage records travel with the fight and the client applies them once the fight
// is closed, so they show the account as the close will leave it.
msg::SCBattleData StageReply(const Exchange& ex, const msg::DataBattle& battle) {
  msg::SCBattleData reply;
  reply.SetBattle(battle);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  Player closed = ex.me;
  Settle(ex.rules, closed, nullptr, ex.now);
  reply.SetBagData(Snapshot::Bag(closed));
  reply.SetCopyData(Snapshot::Copy(closed, ex.rules));
  return reply;
}

// A stage is fought when the chapter list offers it: a normal stage the account has open, or
// a stage of an activity chapter open now whose runs left (CopyLimit less its clears, as the
// client counts them) are not 0.
void CheckOffered(const GameRules& rules, const Player& me, const Tab_Copydetail& row, int32_t stage) {
  const auto cleared = me.stages.find(stage);
  const Tab_Copy* activity = rules.ActivityChapterOf(stage);
  if (!activity) {
    if (cleared == me.stages.end()) throw Refusal(Refusal::kStageLocked);
    return;
  }
  if (!GameRules::ActivityOpen(*activity)) throw Refusal(Refusal::kStageLocked);
  const int32_t clears = cleared == me.stages.end() ? 0 : cleared->second;
  if (static_cast<int64_t>(row.get_CopyLimit()) - clears == 0) throw Refusal(Refusal::kNoRunsLeft);
}

// What a stage's logs say of its lender: the lender's own at the stage's start, the last log's
// after it, so that a later fight does not depend on the lender's account of now.
struct LenderFields {
  uint64_t guid = 0;
  std::string name;
  int32_t level = 0;
  int32_t cardLevel = 1;
  int32_t isFriend = 0;
};

LenderFields LenderAtStart(Player& me, const Player& assist, const Player::Card& lent) {
  return {static_cast<uint64_t>(assist.accountId), Snapshot::Bounded(assist.name, base::Limits::kNameChars),
          assist.level, lent.id != 0 ? lent.level : 1, me.FindFriend(assist.accountId) ? 0 : 1};
}

LenderFields LenderOf(const msg::DataBattle& last) {
  return {last.Friendguid(), last.Friendname(), last.Friendlevel(), last.FriendCardLev(), last.IsFriend()};
}

// The open stage's last log; an empty one when it does not parse (no card is known to be down).
msg::DataBattle LastLog(const Player::Fight& fight) {
  msg::DataBattle last;
  try {
    last.ParseFrom(fight.log);
  } catch (const std::exception&) {
    last = msg::DataBattle{};
  }
  return last;
}

// The sides a stage is checked against and fought with after its start: its record, or for a
// stage an older server began, which kept none, what its last log places: each own card from the
// bag and the borrowed one from the lender's, as they are now.
struct Sides {
  std::vector<Player::Card> own;
  Player::Card lent;  // id 0: none
};

Sides SidesOf(const Exchange& ex, const Player::Fight& fight, const msg::DataBattle& last) {
  if (!fight.side.empty() || fight.lent.id != 0) return {fight.side, fight.lent};
  Sides sides;
  const Player* lender = fight.friendId != 0 ? ex.store.Find(fight.friendId) : nullptr;
  for (const auto& card : last.userCardList()) {
    if (card.Place_idx() >= BattleLog::kFirstEnemySlot) continue;
    const auto guid = static_cast<int64_t>(card.Cardguid());
    if (card.Isfriend() == 0) {
      if (const Player::Card* owned = ex.me.FindCard(guid)) sides.own.push_back(*owned);
    } else if (const Player::Card* lent = lender ? lender->FindCard(guid) : nullptr) {
      sides.lent = *lent;
    }
  }
  return sides;
}

// Fights the open stage's next fight with the sides as the request places them, and moves the
// stage's record on to it: its log is kept, its drops and experience added.
Exchange::Reply Play(Exchange& ex, const Tab_Copydetail& row, int32_t round, std::vector<BattleLog::Fighter> sides,
                     const LenderFields& lender) {
  const GameTables& tables = ex.rules.tables();
  Player::Fight& fight = ex.me.fight;
  const int32_t stage = fight.missionId;
  std::vector<BattleLog::Fighter> enemies = Enemies(tables, stage, round);
  if (ex.rules.TutorialFight(ex.me, stage)) {
    // A lesson's fight is short and won: one enemy that falls at the first blow.
    enemies.resize(std::min<size_t>(enemies.size(), 1));
    for (auto& enemy : enemies) enemy.hitPoints = 1;
  }
  GiveBags(tables, stage, round, enemies);
  for (BattleLog::Fighter& f : sides)
    if (ex.rules.feebleCards.count(static_cast<int64_t>(f.guid)))
      f.hpTimes = f.attackTimes = GameRules::kFeebleTrainings;
  sides.insert(sides.end(), enemies.begin(), enemies.end());
  std::mt19937 random = FightRandom(ex, stage, round);
  msg::DataBattle battle = BattleLog::Fight(tables, sides, random);
  const bool won = battle.Win_idx() == 0;
  const bool last = !won || round == kFightsPerStage;

  fight.round = round;
  fight.won = won;
  // The stage's last log lists the whole stage's drops, as the result window shows them.
  const std::vector<Player::Drop> earlier = last ? fight.drops : std::vector<Player::Drop>{};
  for (const auto& drop : battle.dropsList()) {
    fight.drops.push_back({drop.Type(), drop.Value(), round});
    if (drop.Type() == kDropMoney) fight.money += drop.Value();
  }
  for (const auto& drop : earlier) {
    msg::DropBag bag;
    bag.SetType(drop.type);
    bag.SetValue(drop.value);
    battle.AddDrops(std::move(bag));
  }
  const int32_t exp = won && last ? row.get_CopyExprience() : 0;
  fight.exp += exp;
  battle.SetMissionID(stage);
  battle.SetRound_count(round);
  battle.SetAdd_exp(exp);
  if (fight.friendId != 0) {
    fight.friendPoints = kAssistPoints;
    battle.SetFriendguid(lender.guid);
    battle.SetFriendname(lender.name);
    battle.SetFriendlevel(lender.level);
    battle.SetFriendCardLev(lender.cardLevel);
    // A lost fight earns the assist nothing.
    battle.SetGetFriendPoint(won ? kAssistPoints : 0);
    battle.SetIsFriend(lender.isFriend);
  }
  fight.log = Snapshot::KeptLog(battle);
  return Exchange::Answer(static_cast<int32_t>(ID::SCBattleData), StageReply(ex, battle));
}

// The first fight of a stage begins it: the sides it is fought with are recorded as they are now
// (the player's own cards, the lender's leader) and its stamina is charged. An open stage before
// it is closed as it stands first, as its close would have closed it.
Exchange::Reply BeginStage(Exchange& ex, const msg::CSBattleData& request, const Tab_Copydetail& row, int32_t stage) {
  CheckOffered(ex.rules, ex.me, row, stage);
  const Player* assist = nullptr;
  Player::Card lent;
  if (request.Friendguid() != 0) {
    assist = ex.store.Find(static_cast<int64_t>(request.Friendguid()));
    if (!assist || assist->accountId == ex.me.accountId) throw Refusal(Refusal::kNoSuchPlayer);
    if (const Player::Card* leader = assist->team.empty() ? nullptr : assist->FindCard(assist->team.front()))
      lent = *leader;
  }
  CheckSide(request.infoList(), ex.me.team, lent.id != 0 ? lent.id : FightRule::kNoCard);
  std::vector<Player::Card> own = OwnCards(ex.me, request.infoList());
  std::vector<BattleLog::Fighter> sides = Fighters(request.infoList(), own, lent);
  ex.rules.Regain(ex.me, ex.now);
  const int32_t stamina = row.get_CostValue();
  if (ex.me.power < stamina) throw Refusal(Refusal::kNoStamina);

  if (ex.me.fight.missionId != 0) Settle(ex.rules, ex.me, &ex.store, ex.now);
  ex.rules.SpendPower(ex.me, stamina, ex.now);
  Player::Fight& fight = ex.me.fight;
  fight = Player::Fight{};
  fight.missionId = stage;
  fight.friendId = assist ? assist->accountId : 0;
  fight.side = std::move(own);
  fight.lent = lent;
  return Play(ex, row, 1, std::move(sides), assist ? LenderAtStart(ex.me, *assist, lent) : LenderFields{});
}

// A later fight of the open stage, the one after the fight it is at, won: checked against and
// fought with the sides the stage began with, whatever the lender's team is now; the revives
// since the last fight are paid with it.
Exchange::Reply NextFight(Exchange& ex, const msg::CSBattleData& request, const Tab_Copydetail& row, int32_t stage,
                          int32_t round) {
  Player::Fight& fight = ex.me.fight;
  if (round < 1 || round > kFightsPerStage) throw Refusal(Refusal::kRoundNotOpen);
  if (fight.missionId != stage) throw Refusal(Refusal::kFightEnded);
  if (round != fight.round + 1) throw Refusal(Refusal::kRoundNotOpen);
  if (!fight.won) throw Refusal(Refusal::kFightEnded);
  const msg::DataBattle last = LastLog(fight);
  Sides sides = SidesOf(ex, fight, last);
  std::vector<int64_t> team;
  for (const Player::Card& card : sides.own) team.push_back(card.id);
  CheckSide(request.infoList(), team, sides.lent.id != 0 ? sides.lent.id : FightRule::kNoCard);
  std::vector<BattleLog::Fighter> fighters = Fighters(request.infoList(), sides.own, sides.lent);
  const int32_t revive = Revives(last, fighters, request.Cost_money());
  if (ex.me.money < revive) throw Refusal(Refusal::kNoGold);

  fight.side = std::move(sides.own);
  fight.lent = sides.lent;
  ex.me.money -= revive;
  return Play(ex, row, round, std::move(fighters), LenderOf(last));
}

// The fight the open stage is at, asked for again (its reply lost, late or cut short): the reply
// it had, from the kept log; nothing is fought or charged again.
Exchange::Reply Repeat(const Exchange& ex) {
  if (ex.me.fight.log.empty()) throw Refusal(Refusal::kServerError);
  msg::DataBattle battle;
  try {
    battle.ParseFrom(ex.me.fight.log);
  } catch (const std::exception&) {
    throw Refusal(Refusal::kServerError);
  }
  return Exchange::Answer(static_cast<int32_t>(ID::SCBattleData), StageReply(ex, battle));
}

// A stage fight is told by its stage and its fight number: the open stage's own fight is a
// repeat, fight 1 begins a stage, any other fight goes on from the open stage.
Exchange::Reply StageFight(Exchange& ex) {
  const auto request = ex.Request<msg::CSBattleData>();
  const auto stage = static_cast<int32_t>(request.MissionID());
  const int32_t round = request.Round();
  if (request.MissionID() != stage) throw Refusal(Refusal::kStageLocked);
  const Player::Fight& fight = ex.me.fight;
  if (fight.missionId != 0 && fight.missionId == stage && fight.round == round) return Repeat(ex);
  const Tab_Copydetail* row = ex.rules.tables().Copydetail().Find(stage);
  if (!row) throw Refusal(Refusal::kStageLocked);
  if (round == 1) return BeginStage(ex, request, *row, stage);
  return NextFight(ex, request, *row, stage, round);
}

Exchange::Reply CloseFight(Exchange& ex) {
  // The client's CopyDetial is always 1, whatever the stage: the account's open fight closes.
  // With no stage open there is nothing to settle: the close was asked again after its reply was
  // lost, or follows a ranked fight, whose end the client closes too. It is answered as the first
  // close was, with the account as it stands.
  ex.Request<msg::CSClearBattleData>();
  msg::SCClearBattleData reply;
  if (ex.me.fight.missionId != 0) Settle(ex.rules, ex.me, &ex.store, ex.now);
  reply.SetResult(kClosed);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetCopyData(Snapshot::Copy(ex.me, ex.rules));
  return Exchange::Answer(static_cast<int32_t>(ID::SCClearBattleData), reply);
}

Exchange::Reply RankedFight(Exchange& ex) {
  const auto request = ex.Request<msg::CSPVPBattleData>();
  const Player* opponent = request.Guid() == ex.me.accountId ? nullptr : ex.store.Find(request.Guid());
  if (!opponent || opponent->team.empty()) throw Refusal(Refusal::kNoSuchPlayer);
  if (ex.me.pvpLeft <= 0) throw Refusal(Refusal::kServerError);
  CheckSide(request.infoList(), ex.me.team, FightRule::kNoCard);
  const std::vector<Player::Card> own = OwnCards(ex.me, request.infoList());
  // Card ids are unique across accounts: one on both sides comes from a file edited by hand.
  for (const Player::Card& card : own)
    if (opponent->InTeam(card.id)) throw Refusal(Refusal::kCardNotUsable);
  std::vector<BattleLog::Fighter> sides = Fighters(request.infoList(), own, Player::Card{});
  for (size_t i = 0; i < opponent->team.size(); ++i) {
    if (const Player::Card* card = opponent->FindCard(opponent->team[i]))
      sides.push_back(FromCard(*card, BattleLog::kFirstEnemySlot + static_cast<int32_t>(i), false));
  }
  std::mt19937 random = FightRandom(ex, opponent->accountId, kRankedRound);
  msg::DataBattle battle = BattleLog::Fight(ex.rules.tables(), sides, random);
  battle.SetRound_count(kRankedRound);
  const bool won = battle.Win_idx() == 0;
  ex.me.pvpScore =
      base::Ranges::kPoints.Clamp(int64_t{ex.me.pvpScore} + (won ? GameRules::kPvpWin : -GameRules::kPvpLoss));
  ++ex.me.pvpTimes;
  --ex.me.pvpLeft;
  if (won) ex.rules.CountTask(ex.me, GameRules::kQuestPvpWins, 1);
  msg::SCPVPBattleData reply;
  reply.SetBattle(battle);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  reply.SetCopyData(Snapshot::Copy(ex.me, ex.rules));
  return Exchange::Answer(static_cast<int32_t>(ID::SCPVPBattleData), reply);
}

int32_t RankOf(Exchange& ex, const Player& player) {
  int32_t rank = 1;
  for (const Player* other : ex.store.All())
    if (other->pvpScore > player.pvpScore ||
        (other->pvpScore == player.pvpScore && other->accountId < player.accountId))
      ++rank;
  return rank;
}

msg::PVPUserBaseData PVPUserBaseDataOf(Exchange& ex, const Player& player) {
  msg::PVPUserBaseData info;
  const Player::Card* leader = player.team.empty() ? nullptr : player.FindCard(player.team.front());
  info.SetNGuid(player.accountId);
  info.SetName(Snapshot::Bounded(player.name, base::Limits::kNameChars));
  info.SetNTempleID(leader ? leader->templateId : 0);
  info.SetNLevel(player.level);
  info.SetNRank(RankOf(ex, player));
  info.SetNFight(player.pvpScore);
  info.SetSkill_level(leader ? leader->skillLevel : 1);
  info.SetAdd_quality_att(leader ? leader->attackTimes : 0);
  info.SetAdd_quality_hp(leader ? leader->hpTimes : 0);
  return info;
}

// The player's own entry among the opponents nearest in score, above and below, by rank.
Exchange::Reply RankedList(Exchange& ex) {
  ex.Request<msg::CSAskPVPList>();
  std::vector<const Player*> others;
  for (const Player* other : ex.store.All())
    if (other->accountId != ex.me.accountId && !other->team.empty()) others.push_back(other);
  std::stable_sort(others.begin(), others.end(), [&](const Player* a, const Player* b) {
    return std::abs(a->pvpScore - ex.me.pvpScore) < std::abs(b->pvpScore - ex.me.pvpScore);
  });
  if (others.size() > static_cast<size_t>(kRankedOffers)) others.resize(kRankedOffers);
  others.push_back(&ex.me);
  std::vector<msg::PVPUserBaseData> entries;
  for (const Player* player : others) entries.push_back(PVPUserBaseDataOf(ex, *player));
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.NRank() < b.NRank(); });
  msg::SCAskPVPList reply;
  reply.SetNHeroRank(RankOf(ex, ex.me));
  reply.SetNHeroPVPTimes(ex.me.pvpLeft);
  reply.SetNHeroScore(ex.me.pvpScore);
  for (auto& entry : entries) reply.AddUserInfo(std::move(entry));
  return Exchange::Answer(static_cast<int32_t>(ID::SCAskPVPList), reply);
}

Exchange::Reply ScoreFresh(Exchange& ex) {
  ex.Request<msg::CSAskScoreShopFresh>();
  msg::SCAskScoreShopFresh reply;
  reply.SetNScore(ex.me.pvpScore);
  return Exchange::Answer(static_cast<int32_t>(ID::SCAskScoreShopFresh), reply);
}

Exchange::Reply RankedShop(Exchange& ex) {
  const auto request = ex.Request<msg::CSPVPShop>();
  const GameTables& tables = ex.rules.tables();
  const int32_t row = request.Type();
  msg::SCPVPShopRet reply;
  const Tab_PvpShop* goods = tables.PvpShop().Find(row);
  const int32_t type = GameTables::Or(goods, 0, &Tab_PvpShop::get_Type);
  const int32_t price = GameTables::Or(goods, 0, &Tab_PvpShop::get_Score);
  const int32_t count = GameTables::Or(goods, 0, &Tab_PvpShop::get_Num);
  // The client reads no result: a purchase turned down is an error reply.
  if (!goods || (type != GameRules::kPvpShopItems && type != GameRules::kPvpShopDiamonds) || ex.me.pvpScore < price)
    throw Refusal(Refusal::kCannotBuy);
  if (type == GameRules::kPvpShopItems) {
    const auto held = ex.me.items.find(GameRules::kAttackItem);
    ex.me.items[GameRules::kAttackItem] = GameRules::AddWithin(held == ex.me.items.end() ? 0 : held->second, count,
                                                               base::Ranges::kCount, Refusal::kHoldingAtMost);
  }
  if (type == GameRules::kPvpShopDiamonds)
    ex.me.dollar = GameRules::AddWithin(ex.me.dollar, count, base::Ranges::kDiamonds, Refusal::kDiamondsAtMost);
  ex.me.pvpScore -= price;
  reply.SetResult(0);
  reply.SetBaseBagData(Snapshot::Bag(ex.me));
  reply.SetNScore(ex.me.pvpScore);
  return Exchange::Answer(static_cast<int32_t>(ID::SCPVPShopRet), reply);
}

}  // namespace

void FightHandlers::Register(HandlerTable& table) {
  table.Add(static_cast<int32_t>(ID::CSBattleData), StageFight);
  table.Add(static_cast<int32_t>(ID::CSClearBattleData), CloseFight);
  table.Add(static_cast<int32_t>(ID::CSPVPBattleData), RankedFight);
  table.Add(static_cast<int32_t>(ID::CSAskPVPList), RankedList);
  table.Add(static_cast<int32_t>(ID::CSAskScoreShopFresh), ScoreFresh);
  table.Add(static_cast<int32_t>(ID::CSPVPShop), RankedShop);
}
