/*
 * Answers the player's requests that change cards, the team, draws and shop purchases. Register
 * ties each request id to a function that reads the request from the Exchange, checks it against
 * the player's state and the rules, changes the player in place and answers with fresh snapshots
 * of what changed. Most failed checks leave by throwing a Refusal, while a malformed team gets a
 * refused result in the normal reply. Prices are checked before they are taken, and cards used up
 * are removed only once nothing points at them any more.
 */
#include "CardHandlers.h"

#include <algorithm>
#include <set>

#include "HandlerTable.h"
#include "Snapshot.h"
#include "base/Ranges.h"
#include "protocol/messages/Messages.h"

namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

using QvGame::Table::Tab_Card;
using QvGame::Table::Tab_GambleCost;

// Result values of the card replies; the shop reply differs and reports a purchase as 0.
constexpr int32_t kDone = 1;
constexpr int32_t kRefused = 0;
constexpr int64_t kEmptySlot = -1;
constexpr int32_t kFriendDraw = 0;
constexpr int32_t kDiamondDraw = 1;
constexpr int32_t kLuckyDraw = 2;
// Lucky points gather by 10 for each card of a paid diamond draw, up to 100, so one ten-card draw
// fills the meter from empty. A lucky draw needs it full and empties it.
constexpr int32_t kLuckyFull = 100;
constexpr int32_t kLuckyPerDraw = 10;
constexpr int32_t kShopBag = 1;
constexpr int32_t kShopStamina = 2;
constexpr int32_t kShopFriends = 3;
constexpr int32_t kShopRanked = 5;
constexpr int32_t kShopStep = 5;
constexpr int32_t kEvolveCostPerStar = 10000;
constexpr int32_t kAttackKind = 0;
constexpr int32_t kHpKind = 1;

// Erasing shifts the cards behind the removed ones, so pointers from FindCard must not be used
// after this call.
void RemoveCards(Player& me, const std::set<int64_t>& ids) {
  me.cards.erase(
      std::remove_if(me.cards.begin(), me.cards.end(), [&](const Player::Card& c) { return ids.count(c.id) > 0; }),
      me.cards.end());
}

Exchange::Reply ChangeMember(Exchange& ex) {
  const auto request = ex.Request<msg::CSChangeMember>();
  // The client sends its five slots, -1 for an empty one.
  std::vector<int64_t> team;
  // Drops the empty slots and keeps the order of the rest: 7, -1, 9, -1, -1 becomes 7, 9.
  for (const int64_t id : request.cardguidListList())
    if (id != kEmptySlot) team.push_back(id);
  msg::SCChangeMember reply;
  // A set smaller than the team means that a card was listed twice.
  std::set<int64_t> distinct(team.begin(), team.end());
  const bool owned = std::all_of(team.begin(), team.end(), [&](int64_t id) { return ex.me.FindCard(id) != nullptr; });
  if (team.empty() || team.size() > static_cast<size_t>(GameRules::kTeamSize) || distinct.size() != team.size() ||
      !owned) {
    // The old team stays, and the bag sent below shows the client the state that still holds.
    reply.SetIssuccess(kRefused);
  } else if (ex.rules.TeamCost(ex.me, team) > ex.rules.Leadership(ex.me.level)) {
    throw Refusal(Refusal::kLeadership);
  } else {
    // Reached only with one to kTeamSize different cards, all owned and within the leadership of
    // the player's level.
    ex.me.team = team;
    ex.rules.AdvanceTutorial(ex.me, GameRules::TutorialEvent::TeamChanged);
    reply.SetIssuccess(kDone);
  }
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCChangeMember), reply);
}

// The growth and sale requests refuse each failed check with its reason before they change
// anything; the client then asks for the bag again.
Exchange::Reply Combine(Exchange& ex) {
  const auto request = ex.Request<msg::CSCardCombining>();
  Player::Card* hero = ex.me.FindCard(request.Hero_cardguid());
  if (!hero) throw Refusal(Refusal::kCardGone);
  // Without its Card row a card has no cost, experience or level limit to feed by.
  const auto& cardRows = ex.rules.tables().Card();
  if (!cardRows.Contains(hero->templateId)) throw Refusal(Refusal::kCardNotUsable);
  const auto& ids = request.swallowed_cardguidList();
  if (ids.empty() || ids.size() > static_cast<size_t>(GameRules::kMaxMaterials)) throw Refusal(Refusal::kBadMaterials);
  // Points into the player's own cards, so nothing may be added to or removed from them until the
  // feeding is done.
  std::vector<const Player::Card*> fed;
  std::set<int64_t> gone;
  for (const int64_t id : ids) {
    // The hero cannot be fed to itself, and a repeated id would otherwise count its experience
    // twice.
    if (id == hero->id || !gone.insert(id).second) throw Refusal(Refusal::kBadMaterials);
    const Player::Card* m = ex.me.FindCard(id);
    if (!m) throw Refusal(Refusal::kMaterialMissing);
    if (ex.me.InTeam(id)) throw Refusal(Refusal::kInTeam);
    if (!cardRows.Contains(m->templateId)) throw Refusal(Refusal::kCardNotUsable);
    fed.push_back(m);
  }
  const int32_t cost = ex.rules.CombineCost(*hero, fed);
  // The last check: from here on the request succeeds and the player may be changed.
  if (ex.me.money < cost) throw Refusal(Refusal::kNoGoldFeed);
  int64_t exp = 0;
  // Each material gives its ExpBase times its level. Materials of 100 at level 5 and 200 at level
  // 3 bring 500 + 600 = 1100. The sum is kept in 64 bits.
  for (const Player::Card* m : fed)
    exp += int64_t{GameTables::Or(ex.rules.tables().Card().Find(m->templateId), 0, &Tab_Card::get_ExpBase)} * m->level;
  ex.me.money -= cost;
  ex.rules.GainCardExp(*hero, exp);
  // Still reads the materials through fed, so it has to come before RemoveCards.
  ex.rules.RaiseSkill(*hero, fed);
  RemoveCards(ex.me, gone);
  ex.rules.AdvanceTutorial(ex.me, GameRules::TutorialEvent::Feed);
  ex.rules.RefreshTasks(ex.me);
  msg::SCCardCombiningRet reply;
  reply.SetCombine_result(kDone);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCCardCombiningRet), reply);
}

Exchange::Reply Evolve(Exchange& ex) {
  const auto request = ex.Request<msg::CSCardEvolve>();
  Player::Card* card = ex.me.FindCard(request.Evolve_cardguid());
  if (!card) throw Refusal(Refusal::kCardGone);
  const GameTables& tables = ex.rules.tables();
  const Tab_Card* row = tables.Card().Find(card->templateId);
  const int32_t next = GameTables::Or(row, -1, &Tab_Card::get_NextCard);
  const Tab_Card* evolved = tables.Card().Find(next);
  // A card whose NextCard has no row of its own is at the end of its line and cannot evolve.
  if (!evolved) throw Refusal(Refusal::kCannotEvolve);
  // Evolving asks for the current form's full MaxLevel, not that of the next form.
  if (card->level < GameTables::Or(row, 1, &Tab_Card::get_MaxLevel)) throw Refusal(Refusal::kBelowMaxLevel);
  // Each template the Evolve row names takes a card of its own: the materials, as a multiset of
  // templates, are exactly the row's.
  std::set<int64_t> distinct;
  std::multiset<int32_t> offered;
  for (const int64_t id : request.material_cardguidList()) {
    if (id == card->id || !distinct.insert(id).second) throw Refusal(Refusal::kBadMaterials);
    const Player::Card* m = ex.me.FindCard(id);
    if (!m) throw Refusal(Refusal::kMaterialMissing);
    if (ex.me.InTeam(id)) throw Refusal(Refusal::kInTeam);
    offered.insert(m->templateId);
  }
  const std::vector<int32_t> needed = ex.rules.EvolveMaterials(*card);
  // Compares as multisets, so order does not matter but counts do: if 101, 101 and 205 are needed,
  // offering 101 and 205 is refused, and so is any extra card.
  if (offered != std::multiset<int32_t>(needed.begin(), needed.end())) throw Refusal(Refusal::kBadMaterials);
  // A star below 0 (a row that names none) costs nothing rather than paying the player.
  const int32_t cost = std::max(0, GameTables::Or(row, 0, &Tab_Card::get_Star)) * kEvolveCostPerStar;
  if (ex.me.money < cost) throw Refusal(Refusal::kNoGoldEvolution);
  ex.me.money -= cost;
  // The card changes in place: it keeps its id, its team slot and its trainings, while level and
  // experience start over at the new form's LevelBase and 0.
  card->templateId = next;
  card->level = evolved->get_LevelBase();
  card->exp = 0;
  // Comes after the card's own changes, since the removal may move it and leave the pointer on
  // another card.
  RemoveCards(ex.me, distinct);
  ex.rules.CountTask(ex.me, GameRules::kQuestEvolve, 1);
  msg::SCCardEvolveRet reply;
  reply.SetEvolve_result(kDone);
  reply.SetBagData(Snapshot::Bag(ex.me));
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  return Exchange::Answer(static_cast<int32_t>(ID::SCCardEvolveRet), reply);
}

Exchange::Reply Strengthen(Exchange& ex) {
  const auto request = ex.Request<msg::CSCardStrengthen>();
  Player::Card* card = ex.me.FindCard(request.Streng_cardguid());
  if (!card) throw Refusal(Refusal::kCardGone);
  const int32_t kind = request.Streng_type();
  if (kind != kAttackKind && kind != kHpKind) throw Refusal(Refusal::kCannotStrengthen);
  // A reference into the card, so that the increment below is stored in the counter of the chosen
  // kind.
  int32_t& times = kind == kAttackKind ? card->attackTimes : card->hpTimes;
  const int32_t item = kind == kAttackKind ? GameRules::kAttackItem : GameRules::kHpItem;
  // The price rises with each training already done: the first costs kTrainingCost once, the third
  // three times. It must be worked out before times goes up.
  const int32_t cost = (times + 1) * GameRules::kTrainingCost;
  const auto stock = ex.me.items.find(item);
  if (times >= GameRules::kMaxTrainings) throw Refusal(Refusal::kTrainingLimit);
  // The stock entry is kept when it reaches 0, so having an entry does not yet mean having an
  // item.
  if (stock == ex.me.items.end() || stock->second <= 0) throw Refusal(Refusal::kNoTrainingItem);
  if (ex.me.money < cost) throw Refusal(Refusal::kNoGoldTraining);
  ex.me.money -= cost;
  --stock->second;
  ++times;
  ex.rules.CountTask(ex.me, GameRules::kQuestStrengthen, 1);
  msg::SCCardStrengthenRet reply;
  reply.SetStreng_result(kDone);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCCardStrengthenRet), reply);
}

// Sells what it can: each listed card the player owns outside the team, once; the reply names
// only the cards sold. A sale of nothing sellable is refused, as a team card's when one is listed.
Exchange::Reply Sell(Exchange& ex) {
  const auto request = ex.Request<msg::CSSellCard>();
  msg::SCSellCard reply;
  int64_t price = 0;
  bool teamListed = false;
  std::set<int64_t> gone;
  for (const int64_t id : request.card_guidList()) {
    const Player::Card* card = ex.me.FindCard(id);
    // Remembered only to choose the reason should nothing be sold; a team card among sellable ones
    // is passed over without a refusal.
    teamListed = teamListed || (card && ex.me.InTeam(id));
    // The insert stands last so that gone takes in only sellable cards. A repeated id fails it and
    // is neither paid nor named twice.
    if (!card || ex.me.InTeam(id) || !gone.insert(id).second) continue;
    price += ex.rules.SellPrice(*card);
    reply.AddCard_guid(id);
  }
  if (gone.empty()) throw Refusal(teamListed ? Refusal::kInTeam : Refusal::kCardGone);
  // Cards sold past the top of the money's range would be lost for nothing.
  const int32_t money = GameRules::AddWithin(ex.me.money, price, base::Ranges::kMoney, Refusal::kMoneyAtMost);
  RemoveCards(ex.me, gone);
  ex.me.money = money;
  ex.rules.RefreshTasks(ex.me);
  reply.SetNew_money(ex.me.money);
  return Exchange::Answer(static_cast<int32_t>(ID::SCSellCard), reply);
}

// A full bag is refused as full; a bag with some room as short of room, so that the player reads
// that the draw, not the bag, is too big.
void CheckRoom(const Exchange& ex, int32_t cards) {
  // With a capacity of 50, a ten-card draw is refused as short of room at 45 cards held and as
  // full at 50; at 40 it just fits.
  const auto held = static_cast<int32_t>(ex.me.cards.size());
  if (held + cards <= ex.me.bagCapacity) return;
  throw Refusal(held >= ex.me.bagCapacity ? Refusal::kBagFull : Refusal::kBagRoomShort);
}

// Draws, stores and returns the template ids for the reply. It does not look at the bag's
// capacity, so callers run CheckRoom first.
std::vector<int32_t> AddDrawn(Exchange& ex, int32_t kind, int32_t times) {
  std::vector<int32_t> drawn = ex.rules.Draw(kind, times);
  // An empty draw must stop here, because both the tutorial card below and FreeDraw use the first
  // element.
  if (drawn.empty()) throw Refusal(Refusal::kCannotDraw);
  // The tutorial's first diamond draw brings the card of its next lesson.
  if (kind == kDiamondDraw && ex.rules.tables().Card().Contains(GameRules::kTutorialDrawCard) &&
      ex.rules.AdvanceTutorial(ex.me, GameRules::TutorialEvent::DiamondDraw))
    drawn.front() = GameRules::kTutorialDrawCard;
  // Runs after the tutorial's replacement, so the card stored is the one the reply shows.
  for (const int32_t templateId : drawn) ex.me.AddCard(templateId);
  ex.rules.RefreshTasks(ex.me);
  return drawn;
}

Exchange::Reply Gamble(Exchange& ex) {
  const auto request = ex.Request<msg::CSGamble>();
  const int32_t kind = request.Type();
  const int32_t times = request.Times();
  if (times != 1 && times != 10) throw Refusal(Refusal::kCannotDraw);
  if (kind != kFriendDraw && kind != kDiamondDraw && kind != kLuckyDraw) throw Refusal(Refusal::kCannotDraw);
  // A lucky draw brings one card even when the request asks for ten.
  const int32_t drawn = kind == kLuckyDraw ? 1 : times;
  CheckRoom(ex, drawn);
  if (kind == kLuckyDraw) {
    if (ex.me.luckyPoint < kLuckyFull) throw Refusal(Refusal::kCannotDraw);
    ex.me.luckyPoint = 0;
  } else {
    const Tab_GambleCost* prices = ex.rules.tables().GambleCost().Find(kind);
    // The default of -1 marks a missing price row, which is refused below; a price of 0 is a valid
    // free draw.
    const int32_t cost =
        GameTables::Or(prices, -1, times == 1 ? &Tab_GambleCost::get_OneCost : &Tab_GambleCost::get_TenCost);
    if (cost < 0) throw Refusal(Refusal::kCannotDraw);
    // A reference, so the payment comes straight off friend points or diamonds, whichever the kind
    // uses.
    int32_t& purse = kind == kFriendDraw ? ex.me.friendPoint : ex.me.dollar;
    if (purse < cost) throw Refusal(kind == kFriendDraw ? Refusal::kNoFriendPoints : Refusal::kNoDiamonds);
    purse -= cost;
    // Points past the full meter are lost: 95 and a single draw end at 100.
    if (kind == kDiamondDraw) ex.me.luckyPoint = std::min(kLuckyFull, ex.me.luckyPoint + kLuckyPerDraw * times);
  }
  msg::SCGambleRet reply;
  // A lucky draw takes its card from the diamond draw's pool, as there is no pool of its own here.
  for (const int32_t templateId : AddDrawn(ex, kind == kFriendDraw ? kFriendDraw : kDiamondDraw, drawn))
    reply.AddTemplateID(templateId);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCGambleRet), reply);
}

Exchange::Reply FreeDraw(Exchange& ex) {
  ex.Request<msg::CSRandomCardFree>();
  // The draw opens at the very second the wait ends, counted from the last free draw.
  if (ex.now < ex.me.freeDrawTime + GameRules::kFreeDrawSeconds) throw Refusal(Refusal::kFreeDrawNotReady);
  CheckRoom(ex, 1);
  msg::SCRandomCardFree reply;
  const std::vector<int32_t> drawn = AddDrawn(ex, kDiamondDraw, 1);
  // Set only after the draw succeeded, so a refused one does not restart the wait.
  ex.me.freeDrawTime = ex.now;
  reply.SetTemplateID(drawn.front());
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  reply.SetBagData(Snapshot::Bag(ex.me));
  return Exchange::Answer(static_cast<int32_t>(ID::SCRandomCardFree), reply);
}

Exchange::Reply Shop(Exchange& ex) {
  const auto request = ex.Request<msg::CSShop>();
  const int32_t kind = request.Type();
  // All goods share one price, so it can be checked before the kind is known.
  if (ex.me.dollar < GameRules::kShopPrice) throw Refusal(Refusal::kNoDiamonds);
  switch (kind) {
    case kShopBag:
      if (ex.me.bagCapacity >= GameRules::kMaxBag) throw Refusal(Refusal::kBagAtMost);
      // The last step may be smaller: 3 places below kMaxBag, the purchase adds 3 for the same
      // price.
      ex.me.bagCapacity = std::min(GameRules::kMaxBag, ex.me.bagCapacity + kShopStep);
      break;
    case kShopStamina: {
      const int32_t cap = ex.rules.StaminaCap(ex.me.level);
      if (ex.me.power >= cap) throw Refusal(Refusal::kCannotBuy);
      // Fills up to the level's cap instead of adding to it, and is refused when nothing would be
      // gained.
      ex.me.power = cap;
      ex.me.powerTime = ex.now;
      break;
    }
    case kShopFriends:
      if (ex.me.friendMax >= GameRules::kMaxFriends) throw Refusal(Refusal::kFriendListFull);
      ex.me.friendMax = std::min(GameRules::kMaxFriends, ex.me.friendMax + kShopStep);
      break;
    // Unlike the other goods, ranked fights have no upper limit here.
    case kShopRanked: ex.me.pvpLeft += kShopStep; break;
    default: throw Refusal(Refusal::kCannotBuy);
  }
  // Paid after the switch, so a refusal in any case above takes no diamonds.
  ex.me.dollar -= GameRules::kShopPrice;
  msg::SCShopRet reply;
  reply.SetResult(0);
  reply.SetBaseData(Snapshot::Base(ex.me, ex.rules, ex.now));
  return Exchange::Answer(static_cast<int32_t>(ID::SCShopRet), reply);
}

}  // namespace

// A request reaches its function only through the id given here, so a new handler needs its own
// line.
void CardHandlers::Register(HandlerTable& table) {
  table.Add(static_cast<int32_t>(ID::CSChangeMember), ChangeMember);
  table.Add(static_cast<int32_t>(ID::CSCardCombining), Combine);
  table.Add(static_cast<int32_t>(ID::CSCardEvolve), Evolve);
  table.Add(static_cast<int32_t>(ID::CSCardStrengthen), Strengthen);
  table.Add(static_cast<int32_t>(ID::CSSellCard), Sell);
  table.Add(static_cast<int32_t>(ID::CSGamble), Gamble);
  table.Add(static_cast<int32_t>(ID::CSRandomCardFree), FreeDraw);
  table.Add(static_cast<int32_t>(ID::CSShop), Shop);
}
