#include "GameRules.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "Refusal.h"
#include "base/Ranges.h"

namespace {

using QvGame::Table::Tab_Card;
using QvGame::Table::Tab_Cardexperience;
using QvGame::Table::Tab_Copy;
using QvGame::Table::Tab_Copydetail;
using QvGame::Table::Tab_Evolve;
using QvGame::Table::Tab_GambleCost;
using QvGame::Table::Tab_Idexperience;
using QvGame::Table::Tab_Quest;
using QvGame::Table::Tab_Skill;
using QvGame::Table::Tab_Skillbasicchance;
using QvGame::Table::Tab_Skillupdate;

// Skill chances: Skillbasicchance's one row, and the skill levels its chances run over.
constexpr int32_t kBasicChanceRow = 1;
constexpr int kSkillLevels = 6;
// GambleCost: the diamond draw's row.
constexpr int32_t kDiamondCostRow = 1;

// The tutorial's road: from the finished step, the event (with the stage's place on the road
// or the task it names, -1 for any) gives the next finished step.
struct TutorialMove {
  int32_t from;
  GameRules::TutorialEvent event;
  int32_t what;
  int32_t to;
};
using Event = GameRules::TutorialEvent;
constexpr TutorialMove kTutorialMoves[] = {
    {0, Event::CardChosen, -1, 100},    {100, Event::TeamChanged, -1, 101},
    {101, Event::TeamChanged, -1, 102}, {102, Event::StageCleared, 0, 103},
    {103, Event::StageCleared, 1, 104}, {104, Event::StageCleared, 2, 105},
    {105, Event::DiamondDraw, -1, 106}, {106, Event::TeamChanged, -1, 107},
    {107, Event::StageCleared, 3, 108}, {108, Event::Feed, -1, 109},
    {109, Event::StageCleared, 4, 110}, {110, Event::TaskClaimed, GameRules::kTutorialTask, 111},
    {111, Event::StageCleared, 5, 112},
};
// The lessons' stages: the first five of chapter 1, then the first of chapter 2.
constexpr int32_t kFirstChapter = 1;
constexpr int32_t kSecondChapter = 2;
constexpr int32_t kFirstChapterLessons = 5;
// The step whose clear opens chapter 2, and the step below which the assists are strangers.
constexpr int32_t kSecondChapterOpens = 110;
constexpr int32_t kFriendLesson = 104;

constexpr int32_t kStartMoney = 1000;
constexpr int32_t kStartDollar = 50;
constexpr int32_t kBaseLeadership = 30;
constexpr int32_t kLeadershipPerLevel = 2;
constexpr int32_t kMaterialCostPerLevel = 100;
constexpr int32_t kTrainedMaterialCost = 10000;
constexpr int32_t kSixStars = 6;
constexpr int32_t kReadyMoney = 50000;
constexpr int32_t kReadyDollar = 500;
constexpr int64_t kWideCardIdOffset = int64_t{1} << 32;
// The top-up's points and strengthen items: a lucky draw, friendship draws, a few trainings.
constexpr int32_t kReadyLuckyPoints = 100;
constexpr int32_t kReadyFriendPoints = 2000;
constexpr int32_t kReadyItems = 10;
// A ranked score that buys the ranked shop's first row (100), which has a pop-up of its own.
constexpr int32_t kReadyPvpScore = 100;

// A card of the ready guest's bag outside the team.
struct ReadyCard {
  int32_t templateId;
  int32_t level;
  int32_t attackTimes;
  int32_t hpTimes;
};
// Beside the team (1001, 1002, 1003, 1004, 1008, cost 20 against the leadership of 38):
// 1020 (cost 23) in place of the member in slot 4 brings the cost exactly to 38, 1021 (cost 24)
// exceeds it; stars 1 to 6, the experience cards 1388 to 1390, two 1021 at levels 40 and 12,
// 1008 and 1012 at equal star and level, two equal 1016, trained cards, 1009 at its MaxLevel,
// and 1001 at its MaxLevel with the Evolve row's second 1388 and 1389, so that it can evolve.
// The last card keeps its place: its id is the wide one.
constexpr ReadyCard kReadyBag[] = {
    {1020, 10, 0, 0}, {1021, 40, 0, 0}, {1021, 12, 0, 0}, {1391, 15, 0, 0}, {1009, 50, 0, 0},
    {1008, 10, 0, 0}, {1012, 10, 0, 0}, {1016, 8, 2, 0},  {1016, 8, 0, 0},  {1002, 6, 0, 1},
    {1004, 15, 1, 3}, {1388, 1, 0, 0},  {1389, 1, 0, 0},  {1390, 1, 0, 0},  {1001, 3, 0, 0},
    {1002, 7, 0, 0},  {1001, 20, 0, 0}, {1388, 1, 0, 0},  {1389, 1, 0, 0},  {1003, 5, 0, 0},
};

// A card of the ready bag in its ready form.
void SetBack(Player::Card& card, const ReadyCard& ready) {
  card.templateId = ready.templateId;
  card.level = ready.level;
  card.exp = 0;
  card.skillLevel = 1;
  card.attackTimes = ready.attackTimes;
  card.hpTimes = ready.hpTimes;
}

}  // namespace

GameRules::GameRules(const GameTables& tables, uint32_t seed) : tables_(tables), seed_(seed), random_(seed) {}

Player GameRules::NewPlayer(int64_t accountId, int64_t now) const {
  Player player;
  player.accountId = accountId;
  player.level = 1;
  player.money = kStartMoney;
  player.dollar = kStartDollar;
  player.power = StaminaCap(1);
  player.powerTime = now;
  const Tab_Idexperience* first = tables_.Idexperience().Find(1);
  player.bagCapacity = GameTables::Or(first, 50, &Tab_Idexperience::get_BagLimit);
  player.friendMax = GameTables::Or(first, 20, &Tab_Idexperience::get_FriendLimit);
  player.firstLogin = now;
  const std::vector<int32_t> stages = NormalStages();
  if (!stages.empty()) player.stages[stages.front()] = 0;
  RefreshTasks(player);
  return player;
}

void GameRules::MakeReadyGuest(Player& player, int32_t level, int32_t stages) const {
  player.name = "Local Player";
  player.level = level;
  player.money = kReadyMoney;
  player.dollar = kReadyDollar;
  player.pvpScore = kReadyPvpScore;
  player.power = StaminaCap(level);
  const Tab_Idexperience* atLevel = tables_.Idexperience().Find(level);
  player.bagCapacity = GameTables::Or(atLevel, player.bagCapacity, &Tab_Idexperience::get_BagLimit);
  player.friendMax = GameTables::Or(atLevel, player.friendMax, &Tab_Idexperience::get_FriendLimit);
  player.finishStep = kFinishedStep;
  const std::vector<int32_t> cards = GameTables::Ids(tables_.Card());
  player.cards.clear();
  player.team.clear();
  for (size_t i = 0; i < cards.size() && i < static_cast<size_t>(kTeamSize); ++i)
    player.team.push_back(player.AddCard(cards[i]));
  // The bag outside the team gives every card screen its cases; templates without a Card row
  // are passed over.
  for (const ReadyCard& ready : kReadyBag)
    if (tables_.Card().Contains(ready.templateId)) SetBack(*player.FindCard(player.AddCard(ready.templateId)), ready);
  // The last card's id lies above 2^31 (its own id plus 2^32, so still unique across accounts):
  // the client keeps card ids in 64 bits.
  if (player.cards.size() > static_cast<size_t>(kTeamSize)) player.cards.back().id += kWideCardIdOffset;
  const std::vector<int32_t> ids = NormalStages();
  for (size_t i = 0; i < ids.size() && i < static_cast<size_t>(stages); ++i)
    player.stages[ids[i]] = i + 1 < static_cast<size_t>(stages) ? 1 : 0;
  RefreshTasks(player);
}

void GameRules::TopUpReadyGuest(Player& player) const {
  player.money = std::max(player.money, kReadyMoney);
  player.dollar = std::max(player.dollar, kReadyDollar);
  player.pvpScore = std::max(player.pvpScore, kReadyPvpScore);
  player.power = std::max(player.power, StaminaCap(player.level));
  player.luckyPoint = std::max(player.luckyPoint, kReadyLuckyPoints);
  player.friendPoint = std::max(player.friendPoint, kReadyFriendPoints);
  for (const int32_t item : {kAttackItem, kHpItem}) player.items[item] = std::max(player.items[item], kReadyItems);
  // The bag goes back to the ready bag, card for card. A ready card counts as there while a card
  // of its template and level is outside the team, the one with its trainings first, then a card
  // a walk evolved from its MaxLevel (now the next template at its LevelBase, no experience), then
  // one of its template at another level (a feed raised it). Each is set back to its ready form,
  // trainings, experience and skill level taken back, so that the next run pays and finds what
  // this one did.
  std::vector<Player::Card*> spare;
  for (Player::Card& card : player.cards)
    if (!player.InTeam(card.id)) spare.push_back(&card);
  std::vector<ReadyCard> missing;
  for (const ReadyCard& ready : kReadyBag)
    if (tables_.Card().Contains(ready.templateId)) missing.push_back(ready);
  const auto setBack = [&](const auto& same) {
    std::erase_if(missing, [&](const ReadyCard& ready) {
      const auto found =
          std::find_if(spare.begin(), spare.end(), [&](const Player::Card* c) { return same(*c, ready); });
      if (found == spare.end()) return false;
      SetBack(**found, ready);
      spare.erase(found);
      return true;
    });
  };
  setBack([](const Player::Card& c, const ReadyCard& ready) {
    return c.templateId == ready.templateId && c.level == ready.level && c.attackTimes == ready.attackTimes &&
           c.hpTimes == ready.hpTimes;
  });
  setBack([](const Player::Card& c, const ReadyCard& ready) {
    return c.templateId == ready.templateId && c.level == ready.level;
  });
  setBack([&](const Player::Card& c, const ReadyCard& ready) {
    const Tab_Card* row = tables_.Card().Find(ready.templateId);
    const int32_t next = GameTables::Or(row, -1, &Tab_Card::get_NextCard);
    const Tab_Card* evolved = tables_.Card().Find(next);
    return ready.level == GameTables::Or(row, 1, &Tab_Card::get_MaxLevel) && evolved && c.templateId == next &&
           c.level == evolved->get_LevelBase() && c.exp == 0;
  });
  setBack([](const Player::Card& c, const ReadyCard& ready) { return c.templateId == ready.templateId; });
  // A card no ready card stands for (a fight's drop, a drawn card, a task's reward) is taken
  // away, and a ready card sold or fed is given again: the bag is back at its ready size, so that
  // no number of runs fills it.
  std::set<int64_t> extra;
  for (const Player::Card* card : spare) extra.insert(card->id);
  std::erase_if(player.cards, [&](const Player::Card& card) { return extra.count(card.id) != 0; });
  for (const ReadyCard& ready : missing) SetBack(*player.FindCard(player.AddCard(ready.templateId)), ready);
  // Bag slots a walk bought go back to the level's bag, never below the cards held, so that the
  // shop's bag purchase stays open run after run.
  player.bagCapacity = std::max(
      GameTables::Or(tables_.Idexperience().Find(player.level), player.bagCapacity, &Tab_Idexperience::get_BagLimit),
      static_cast<int32_t>(player.cards.size()));
}

void GameRules::RefreshTasks(Player& player) const {
  for (const int32_t id : GameTables::Ids(tables_.Quest())) {
    auto task = std::find_if(player.tasks.begin(), player.tasks.end(),
                             [id](const Player::Task& t) { return t.templateId == id; });
    if (task == player.tasks.end()) {
      player.tasks.push_back({id, 0, kTaskOpen});
      task = player.tasks.end() - 1;
    }
    if (task->state == kTaskClaimed) continue;
    const Tab_Quest& quest = *tables_.Quest().Find(id);
    const int32_t type = quest.get_QuestType();
    if (type == kQuestLevel) task->progress = player.level;
    if (type == kQuestCards) task->progress = static_cast<int32_t>(player.cards.size());
    if (task->progress >= quest.get_QuestValue()) task->state = kTaskClaimable;
  }
}

void GameRules::CountTask(Player& player, int32_t questType, int32_t amount) const {
  for (auto& task : player.tasks) {
    if (task.state == kTaskOpen &&
        GameTables::Or(tables_.Quest().Find(task.templateId), 0, &Tab_Quest::get_QuestType) == questType)
      task.progress = base::Ranges::kCount.Clamp(int64_t{task.progress} + amount);
  }
  RefreshTasks(player);
}

int32_t GameRules::StaminaCap(int32_t level) const {
  return GameTables::Or(tables_.Idexperience().Find(level), 30, &Tab_Idexperience::get_IDPhysicalValue);
}

int32_t GameRules::Leadership(int32_t level) const { return kBaseLeadership + kLeadershipPerLevel * (level - 1); }

int32_t GameRules::TeamCost(const Player& player, const std::vector<int64_t>& team) const {
  int32_t cost = 0;
  for (const int64_t id : team) {
    if (const Player::Card* card = player.FindCard(id))
      cost += GameTables::Or(tables_.Card().Find(card->templateId), 0, &Tab_Card::get_LeaderBase);
  }
  return cost;
}

void GameRules::Regain(Player& player, int64_t now) const {
  const int32_t cap = StaminaCap(player.level);
  // A full bar's clock stands still until stamina is spent (SpendPower), so that a read at full
  // stamina changes nothing to save.
  if (player.power >= cap) return;
  const int64_t points = (now - player.powerTime) / kStaminaSeconds;
  if (points <= 0) return;
  player.power = static_cast<int32_t>(std::min<int64_t>(cap, player.power + points));
  player.powerTime = player.power >= cap ? now : player.powerTime + points * kStaminaSeconds;
}

int64_t GameRules::StaminaClock(const Player& player, int64_t now) const {
  if (player.power >= StaminaCap(player.level)) return 0;
  return std::max<int64_t>(0, now - player.powerTime);
}

void GameRules::SpendPower(Player& player, int32_t amount, int64_t now) const {
  if (player.power >= StaminaCap(player.level)) player.powerTime = now;
  player.power = base::Ranges::kStamina.Clamp(int64_t{player.power} - amount);
}

void GameRules::GainExp(Player& player, int64_t exp) const {
  player.exp = base::Ranges::kExperience.Clamp(player.exp + exp);
  while (player.level < base::Ranges::kPlayerLevel.max && tables_.Idexperience().Contains(player.level + 1)) {
    const int32_t need =
        GameTables::Or(tables_.Idexperience().Find(player.level), 0, &Tab_Idexperience::get_IDExperience);
    if (need <= 0 || player.exp < need) break;
    player.exp -= need;
    ++player.level;
    // A new level refills stamina and widens the bag and friend list, never narrowing them.
    player.power = std::max(player.power, StaminaCap(player.level));
    const Tab_Idexperience& reached = *tables_.Idexperience().Find(player.level);
    player.bagCapacity = std::max(player.bagCapacity, reached.get_BagLimit());
    player.friendMax = std::max(player.friendMax, reached.get_FriendLimit());
  }
  RefreshTasks(player);
}

void GameRules::GainCardExp(Player::Card& card, int64_t exp) const {
  const int32_t maxLevel = GameTables::Or(tables_.Card().Find(card.templateId), 1, &Tab_Card::get_MaxLevel);
  card.exp = base::Ranges::kCardExperience.Clamp(card.exp + exp);
  while (card.level < maxLevel) {
    const int32_t need = GameTables::Or(tables_.Cardexperience().Find(card.level), 0, &Tab_Cardexperience::get_CardExp);
    if (need <= 0 || card.exp < need) break;
    card.exp -= need;
    ++card.level;
  }
  if (card.level >= maxLevel) card.exp = 0;
}

bool GameRules::RaiseSkill(Player::Card& hero, const std::vector<const Player::Card*>& materials) {
  const Tab_Skill* heroSkill =
      tables_.Skill().Find(GameTables::Or(tables_.Card().Find(hero.templateId), -1, &Tab_Card::get_SkillVol));
  if (!heroSkill) return false;
  if (hero.skillLevel >= heroSkill->get_SkillMaxlevel()) return false;
  const int32_t rule = heroSkill->get_UpdateRule();
  const auto chanceAt = [](int32_t level) { return level >= 1 && level <= kSkillLevels; };
  const int32_t base = chanceAt(hero.skillLevel)
                           ? GameTables::Or(tables_.Skillbasicchance().Find(kBasicChanceRow), 0,
                                            &Tab_Skillbasicchance::GetBasicChancebyIndex, hero.skillLevel - 1)
                           : -1;
  float failure = 1.0f;
  bool any = false;
  for (const Player::Card* m : materials) {
    const Tab_Card* material = tables_.Card().Find(m->templateId);
    const Tab_Skill* skill = tables_.Skill().Find(GameTables::Or(material, -1, &Tab_Card::get_SkillVol));
    if (!skill || skill->get_UpdateRule() != rule) continue;
    const Tab_Skillupdate* chances = tables_.Skillupdate().Find(GameTables::Or(material, 0, &Tab_Card::get_Star));
    if (!chances) continue;
    const int32_t bySkill = chanceAt(m->skillLevel) ? chances->GetSkillChancebyIndex(m->skillLevel - 1) : -1;
    const int32_t percent = chances->get_Chance() + bySkill + base;
    failure *= 1.0f - static_cast<float>(percent) / 100.0f;
    any = true;
  }
  if (!any) return false;
  std::uniform_real_distribution<float> roll(0.0f, 1.0f);
  if (roll(random_) >= 1.0f - failure) return false;
  ++hero.skillLevel;
  return true;
}

int32_t GameRules::CombineCost(const Player::Card& hero, const std::vector<const Player::Card*>& materials) const {
  int32_t cost = 0;
  for (const Player::Card* m : materials) {
    const int32_t base = hero.level * kMaterialCostPerLevel;
    if (m->attackTimes + m->hpTimes == 0) {
      cost += base;
    } else if (m->attackTimes == 0) {
      cost += base + kTrainedMaterialCost * (m->hpTimes + hero.hpTimes);
    } else if (m->hpTimes == 0) {
      cost += base + kTrainedMaterialCost * (m->attackTimes + hero.attackTimes);
    } else {
      cost += base + kTrainedMaterialCost * (m->attackTimes + m->hpTimes + hero.attackTimes + hero.hpTimes);
    }
  }
  return cost;
}

int32_t GameRules::SellPrice(const Player::Card& card) const {
  return card.level * GameTables::Or(tables_.Card().Find(card.templateId), 0, &Tab_Card::get_SellBase);
}

std::vector<int32_t> GameRules::EvolveMaterials(const Player::Card& card) const {
  const Tab_Card* row = tables_.Card().Find(card.templateId);
  const int32_t star = GameTables::Or(row, 0, &Tab_Card::get_Star);
  const int32_t id = star < kSixStars ? star : base::SaturatingAdd(star, row->get_Element());
  std::vector<int32_t> templates;
  if (const Tab_Evolve* materials = tables_.Evolve().Find(id)) {
    for (int i = 0; i < Tab_Evolve::kCardIDLength; ++i)
      if (materials->GetCardIDbyIndex(i) >= 1) templates.push_back(materials->GetCardIDbyIndex(i));
  }
  return templates;
}

std::vector<int32_t> GameRules::Draw(int32_t kind, int32_t times) {
  std::vector<int32_t> cards;
  std::vector<int32_t> weights;
  const auto offer = [&](const auto& table) {
    for (const int32_t id : GameTables::Ids(table)) {
      const auto& row = *table.Find(id);
      if (!tables_.Card().Contains(row.get_CardID())) continue;
      cards.push_back(row.get_CardID());
      weights.push_back(std::max(1, row.get_Pro()));
    }
  };
  if (kind == 0)
    offer(tables_.FriendGamble());
  else
    offer(tables_.DollarGamble());
  std::vector<int32_t> drawn;
  if (cards.empty()) return drawn;
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  for (int32_t i = 0; i < times; ++i) drawn.push_back(cards[pick(random_)]);
  return drawn;
}

std::vector<int32_t> GameRules::NormalStages() const {
  std::vector<int32_t> order;
  for (const int32_t id : GameTables::Ids(tables_.Copy())) {
    const Tab_Copy& copy = *tables_.Copy().Find(id);
    if (copy.GetCopyTypebyIndex(0) != 0) continue;
    for (int i = 0; i < Tab_Copy::kSubcopyLength; ++i) {
      const int32_t stage = copy.GetSubcopybyIndex(i);
      if (stage > 0 && tables_.Copydetail().Contains(stage) &&
          std::find(order.begin(), order.end(), stage) == order.end())
        order.push_back(stage);
    }
  }
  return order;
}

int32_t GameRules::NextStage(int32_t stageId) const {
  const std::vector<int32_t> order = NormalStages();
  const auto at = std::find(order.begin(), order.end(), stageId);
  return at == order.end() || at + 1 == order.end() ? 0 : *(at + 1);
}

const Tab_Copy* GameRules::ActivityChapterOf(int32_t stageId) const {
  const Tab_Copy* chapter =
      tables_.Copy().Find(GameTables::Or(tables_.Copydetail().Find(stageId), 0, &Tab_Copydetail::get_Copyfather));
  return chapter && chapter->GetCopyTypebyIndex(0) != 0 ? chapter : nullptr;
}

bool GameRules::ActivityOpen(const Tab_Copy& chapter) { return chapter.get_Starttime() == 0; }

void GameRules::GiveTutorialHoldings(Player& player, int32_t startingTemplate) const {
  for (const int32_t templateId : {startingTemplate, kTutorialMemberCard, kTutorialFeedCard})
    if (tables_.Card().Contains(templateId)) player.AddCard(templateId);
  player.dollar = std::max(player.dollar,
                           GameTables::Or(tables_.GambleCost().Find(kDiamondCostRow), 0, &Tab_GambleCost::get_OneCost));
}

int32_t GameRules::TutorialStage(int32_t stageId) const {
  const Tab_Copy* first = tables_.Copy().Find(kFirstChapter);
  for (int i = 0; i < kFirstChapterLessons; ++i)
    if (GameTables::Or(first, -1, &Tab_Copy::GetSubcopybyIndex, i) == stageId) return i;
  return GameTables::Or(tables_.Copy().Find(kSecondChapter), -1, &Tab_Copy::GetSubcopybyIndex, 0) == stageId
             ? kFirstChapterLessons
             : -1;
}

bool GameRules::AdvanceTutorial(Player& player, TutorialEvent event, int32_t what) const {
  const int32_t asked = event == TutorialEvent::StageCleared ? TutorialStage(what) : what;
  const auto move = std::find_if(std::begin(kTutorialMoves), std::end(kTutorialMoves), [&](const TutorialMove& m) {
    return m.from == player.finishStep && m.event == event && (m.what == -1 || m.what == asked);
  });
  if (move == std::end(kTutorialMoves)) return false;
  player.finishStep = move->to;
  if (move->to == kSecondChapterOpens) {
    // Chapter 2's lesson comes right after: the experience its level asks for.
    const int32_t needed = GameTables::Or(tables_.Copy().Find(kSecondChapter), 0, &Tab_Copy::get_PlayerLevel);
    while (player.level < needed && tables_.Idexperience().Contains(player.level + 1)) {
      const int32_t before = player.level;
      const int32_t need =
          GameTables::Or(tables_.Idexperience().Find(player.level), 0, &Tab_Idexperience::get_IDExperience);
      GainExp(player, std::max(1, need - player.exp));
      if (player.level == before) break;
    }
  }
  return true;
}

bool GameRules::TutorialFight(const Player& player, int32_t stageId) const {
  return player.finishStep < kFinishedStep && TutorialStage(stageId) >= 0;
}

bool GameRules::StrangersOnly(const Player& player) { return player.finishStep < kFriendLesson; }

bool GameRules::Command(Player& player, const std::string& command, int64_t now) const {
  std::istringstream in(command);
  std::string name;
  int64_t value = 0;
  if (!(in >> name >> value) || value < 0 || value > INT32_MAX) return false;
  const auto v = static_cast<int32_t>(value);
  if (name == "money") {
    player.money = v;
  } else if (name == "dollar") {
    player.dollar = v;
  } else if (name == "power") {
    SpendPower(player, player.power - v, now);
  } else if (name == "level" && base::Ranges::kPlayerLevel.Holds(v) && tables_.Idexperience().Contains(v)) {
    player.level = v;
    player.exp = 0;
  } else if (name == "card" && tables_.Card().Contains(v)) {
    player.AddCard(v);
  } else {
    return false;
  }
  RefreshTasks(player);
  return true;
}

int32_t GameRules::AddWithin(int32_t held, int64_t amount, base::Range range, int32_t refusal) {
  if (const std::optional<int32_t> sum = range.Add(held, amount)) return *sum;
  throw Refusal(refusal);
}

std::vector<std::string> GameRules::KeepInRange(Player& player) const {
  using base::Ranges;
  std::vector<std::string> changed;
  const auto keep = [&](const std::string& what, int32_t& value, base::Range range) {
    const int32_t kept = range.Clamp(value);
    if (kept == value) return;
    changed.push_back(what + " " + std::to_string(value) + " is outside " + range.Text() + "; it is now " +
                      std::to_string(kept));
    value = kept;
  };
  keep("level", player.level, Ranges::kPlayerLevel);
  keep("experience", player.exp, Ranges::kExperience);
  keep("money", player.money, Ranges::kMoney);
  keep("diamonds", player.dollar, Ranges::kDiamonds);
  keep("stamina", player.power, Ranges::kStamina);
  keep("friendship points", player.friendPoint, Ranges::kPoints);
  keep("lucky points", player.luckyPoint, Ranges::kPoints);
  keep("ranked score", player.pvpScore, Ranges::kPoints);
  keep("ranked fights fought", player.pvpTimes, Ranges::kCount);
  keep("ranked fights left", player.pvpLeft, Ranges::kCount);
  keep("diamonds bought", player.purchaseDollar, Ranges::kDiamonds);
  keep("bag room", player.bagCapacity, Ranges::kBagSlots);
  keep("friend slots", player.friendMax, Ranges::kFriendSlots);
  const auto keepCard = [&](const std::string& whose, Player::Card& card) {
    const std::string name = whose + "card " + std::to_string(card.id) + "'s ";
    const int32_t maxLevel = GameTables::Or(tables_.Card().Find(card.templateId), 0, &Tab_Card::get_MaxLevel);
    keep(name + "level", card.level, {Ranges::kCardLevel.min, maxLevel >= 1 ? maxLevel : Ranges::kCardLevel.max});
    keep(name + "experience", card.exp, Ranges::kCardExperience);
    keep(name + "skill level", card.skillLevel, Ranges::kSkillLevel);
    keep(name + "attack trainings", card.attackTimes, Ranges::kTrainings);
    keep(name + "hit point trainings", card.hpTimes, Ranges::kTrainings);
  };
  for (Player::Card& card : player.cards) keepCard("", card);
  for (auto& [item, count] : player.items) keep("item " + std::to_string(item) + "'s count", count, Ranges::kCount);
  for (Player::Mail& mail : player.mails)
    if (mail.itemType == kMailGoodsMoney || mail.itemType == kMailGoodsDiamonds)
      keep("mail " + std::to_string(mail.id) + "'s goods", mail.itemValue, Ranges::kAmount);
  for (Player::Task& task : player.tasks)
    keep("task " + std::to_string(task.templateId) + "'s progress", task.progress, Ranges::kCount);
  for (Player::Friend& link : player.friends) {
    keep("friend " + std::to_string(link.id) + "'s stamina waiting", link.giftWaiting, Ranges::kStamina);
    keep("friend " + std::to_string(link.id) + "'s friendship", link.friendship, Ranges::kPoints);
  }
  for (Player::Card& card : player.fight.side) keepCard("open fight's ", card);
  if (player.fight.lent.id != 0) keepCard("open fight's lent ", player.fight.lent);
  keep("open fight's money", player.fight.money, Ranges::kMoney);
  keep("open fight's experience", player.fight.exp, Ranges::kExperience);
  keep("open fight's friendship points", player.fight.friendPoints, Ranges::kPoints);
  return changed;
}
