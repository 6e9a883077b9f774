#pragma once
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameTables.h"
#include "Player.h"
#include "base/Limits.h"
#include "base/Ranges.h"

// The local server's own rules: the simplest that give every reply its full shape and its
// refusals. They are a test partner's rules, not the real game's. Where the client checks a
// rule itself (a cost, a limit), the same rule is checked here.
//
// RULES
// - New account: level 1, 1000 money, 50 diamonds, full stamina, tutorial step 0, no name and
//   no cards; the first user-data request with IsNewUser 1 names it and gives the chosen card
//   (a Card row) as its leader and only team card, and what the tutorial's lessons spend
//   (GiveTutorialHoldings): outside the team a second card of the chosen template (the leader
//   lesson picks the first card after the leader, the costliest), 1190 (the member lesson's) and
//   1388 (the feed's material); diamonds raised to one diamond draw (GambleCost row 1). The
//   1000 money pays one feed (100 per material at card level 1), and the leadership of level 1
//   holds the leader and two members. Stage 1 of the normal chapters is open.
// - Tutorial (the account's finished step, reported by the login and by every base record, so
//   also by the end-of-stage reply): each step moves on one event, only from the step before it
//   (TutorialMoves in GameRules.cpp): the card choice at 0 gives 100; a team change at 100
//   gives 101, at 101 102, at 106 107; the first clear of chapter 1's stages 1, 2, 3 (Copy row
//   1's first Subcopy entries) at 102, 103, 104 gives 103, 104, 105, stage 4 at 107 108, stage
//   5 at 109 110; the first diamond draw (paid or free) at 105 gives 106 and draws 1321 as its
//   first card; a feed at 108 gives 109; the claim of task 1009 at 110 gives 111; the first
//   clear of chapter 2's first stage at 111 gives 112. The clear that gives 110 also raises the
//   account to chapter 2's PlayerLevel (by experience), so that chapter is open from then on.
//   The skip (CSGuide 901) sets 900. While the tutorial runs (below 900), each fight of the
//   lessons' stages (chapter 1's five, chapter 2's first) faces one stand-in enemy with one hit
//   point, so it is won at the first blow, and while the step is below 104 the assist offers
//   leave friends out, so that the assist of the second stage can be asked to be a friend.
// - Ready guest (ServerOptions::readyGuest): level 5 (readyGuestLevel), 50000 money, 500 diamonds, past the
//   tutorial (step 900), the first five Card rows as a team of five at level 1, the first
//   three stages of the normal chapters open (readyGuestStages), all cleared but the last, and 20 cards outside the
//   team (GameRules.cpp lists them), the last with an id above 2^31; among them a card at its MaxLevel with the
//   materials and money to evolve.
// - Levels come from Idexperience: IDExperience is the experience a level needs,
//   IDPhysicalValue the stamina cap, BagLimit the card bag, FriendLimit the friend list.
//   Leadership (team cost limit) is 30 + 2 per level above 1; a team's cost is the sum of its
//   cards' LeaderBase. Stamina regains 1 point every 300 s of the server's clock up to the cap.
// - Level-up of a card (combining): each material gives ExpBase x its level; the money cost is
//   the client's formula (hero level x 100 per material, plus 10000 per training of a trained
//   material). Levels follow Cardexperience up to the card's MaxLevel (experience past it is
//   dropped; a hero at MaxLevel may still be fed). The skill rises one level (up to its
//   SkillMaxlevel) with the client's previewed chance, drawn with the seeded random. One to six
//   owned, distinct materials, none the hero or a team card, and the money for the cost; a
//   failed check is refused with its reason and changes nothing.
// - Evolution: the card is at MaxLevel, NextCard is a Card row, the materials are distinct
//   owned cards outside the team, one for each template id of 1 or more of the Evolve row
//   (Star, or Star + Element from six stars; a template named twice takes two cards), and
//   money >= Star x 10000. The card keeps its id, skill level and trainings, takes the next
//   template at its LevelBase with no experience; the materials are gone. A failed check is
//   refused with its reason and changes nothing.
// - Strengthen: kind 0 attack (item 10000), kind 1 HP (item 10001); one item and
//   (count + 1) x 6000 money per training, at most 99 per kind; a failed check is refused with
//   its reason and changes nothing.
// - Sale: level x SellBase per card; team cards and unknown cards are not sold, the others
//   are; a sale of none of them is refused (as a team card's when one was listed).
// - Team change: 1 to 5 distinct owned cards within leadership, empty slots (-1) left out; the
//   first is the leader.
// - Draws: kind 0 friendship points, kind 1 diamonds, priced by GambleCost (OneCost for one
//   draw, TenCost for ten); kind 2 (lucky draw) needs 100 lucky points and gives one diamond
//   draw. Templates are drawn from FriendGamble or DollarGamble by their weights with the
//   seeded random; each diamond draw adds 10 lucky points (capped at 100). The bag must hold
//   the new cards: a full bag is refused as full, a bag with less room than the draw as short
//   of room. The free draw is one diamond draw every 24 hours.
// - Shop (CSShop): 50 diamonds each; kind 1 +5 bag slots (up to 300), kind 2 stamina to the
//   cap, kind 3 +5 friend slots (up to 200), kind 5 +5 ranked fights; kind 4 and others refuse.
// - Stage fights (the log: BattleLog): a stage is fought when the chapter list offers it: a
//   normal stage the account has open, or a stage of an activity chapter open now whose
//   CopyLimit less its clears is not 0, as the client counts its runs left (none left is refused
//   as such, a closed chapter's stage as locked). Fight 1 costs the
//   stage's CostValue stamina, fights 2 and 3 follow a won fight of the same stage; up to three
//   fights. A new fight 1 drops an unclosed fight. Between two fights the client revives fallen
//   cards: a card down as the last log ends fights again when the request sends it alive and
//   Cost_money pays for it, the k-th revive since that fight costing 1000 x k (Cost_money, what
//   the client took off its money, is charged); every other card fights in the state the
//   request sends. The enemies are the Copydetail row's Fight cards, or, where it lists none,
//   1 + the fight's number of Card rows at the stage's id as level. Drops: the first enemy
//   carries a third of CopyGold, the second the fight's DropItem (an Item row), the last enemy
//   of fight 3 its own card. A won third fight earns CopyExprience. The fight stays the
//   unfinished fight (user data LastBattleData, with beforeDrops: the drops of the stage's
//   fights before it) until CSClearBattleData, which pays the kept money, items and cards (a
//   card finding the bag full comes as a system mail), the experience, 10 friendship points for
//   an assist (none when the last fight was lost), counts the stage cleared after a won third
//   fight and opens the next stage of the normal chapters. Each fight's reply carries the bag
//   and stage records as that close would leave them, since the client applies them once it
//   has closed. The stage's last log (a lost fight or fight 3) lists the drops of all its
//   fights, so that the result shows what the close pays.
// - Ranked fights: against another account's team; a win is +20 score, a loss -10 (not below
//   0); each uses one of the ranked fights left (10 at start, +5 per shop kind 5).
// - Ranked shop (CSPVPShop): a PvpShop row of Type 1 (Num attack trainings) or 2 (Num
//   diamonds) for its Score; an unknown row or too little score is refused (error 40).
// - Tasks: the Quest rows, progress counted by QuestType (1 stages cleared, 2 player level,
//   3 ranked wins, 4 strengthenings, 5 cards owned, 6 evolutions) against QuestValue; a task
//   at its value is claimable (state 1); a claim pays RewardGold, RewardDollar, RewardPower,
//   RewardID (a card), AttitemNUM and HpitemNUM (items 10000 and 10001) where not -1, and
//   marks it claimed (state 2).
// - Friends: a friend request is a friend-request mail to the other account (one while it
//   waits for its answer; none to a friend, with the own list full or the other's mailbox
//   full); accepting it makes both friends when both lists have room (a full list of the
//   applicant's is refused as the other's); an answered request leaves the mailbox. A
//   friendship begun or ended by either side drops both players' requests to each other, so
//   that an old request cannot be agreed to (it is no longer found). Stamina given to a friend
//   (once a day per friend) waits in the friend's list as 5 points to collect. Search finds
//   any other account by id.
// - Mail: a mail between friends (none to a stranger or a full mailbox); system mails carry goods (item type 1 money, 2
// diamonds,
//   3 a card) collected once. A mailbox holds at most 50 applications and 50 other mails
//   (base::Limits), and its list carries the newest of each. A mail's picture is the sender's
//   leader card (a card's own for card goods); a friend's hours offline count from the
//   account's last request (-1: never seen).
// - Activity chapters (Copy rows whose CopyType is not 0) are the same for every account: a row's
//   Starttime is the seconds until it opens (0: open now) and, once open, Times the seconds
//   until it closes. Their stages' clears are counted with the normal stages' but listed only
//   with their chapter.
// - Assist offers: friends first, then other accounts with a team, at most five. Fewer than
//   three are filled up with three lenders the server makes once (strangers with no points,
//   cards of 2, 4 and 3 stars, in that order).
// - Ranked opponents: the five other accounts with a team nearest in score (above and below),
//   with the player's own entry, listed by rank; a server with no other account lists only the
//   player.
// - Purchases: the Iap rows are the products on every channel; GoodsNumber is the number the
//   row's Describe starts with (else 300), the price a tenth of it. A verified order credits
//   its diamonds once; an unknown product or an order id already used answers result 1. Gift
//   codes: each code of the server's list (ServerOptions::giftCodes) gives 100 diamonds once per
//   account; an unknown or used one is refused.
// - Refusals: an SCErrorMsg with the client's error code for the reason (Refusal), each code
//   with its row in the client's error map; otherwise the reply's own refusal value
//   (Issuccess 0, close Result 1, rename Type 2 or 3, bind RetCode).
// - Game-master commands: "money N", "dollar N", "power N", "level N", "card TEMPLATE", the
//   text after kCommandMarker, from developer accounts only (for others the text is a search
//   that finds nobody).
// - Totals (base::Ranges): money, diamonds, experience, stamina, points, item counts and card
//   levels, experience and trainings stay in their ranges, so that no reply carries one the
//   client refuses. A sale, a system mail's goods, a task's reward, the ranked shop's goods and
//   a gift code that would take money, diamonds or a held count past the top are refused
//   (Refusal::kMoneyAtMost, kDiamondsAtMost, kHoldingAtMost) before anything changes; what a
//   fight pays at its close, a ranked fight's score, experience and stamina given stop at the
//   top instead, so that a fight always closes. A player file holding a value outside its range
//   (an older server's wrapped total, a file edited by hand) is brought to the range's nearest
//   end when the server starts, with a warning naming the account and the field.
// - Bounds (base::Limits): a name, a mail, a search and a gift code over its bound, and a maker
//   account's user name or password the account rule refuses (base::AccountRule), are refused
//   before anything is stored; every reply cuts the texts and lists it carries to their bounds.
class GameRules {
 public:
  // The step the card choice leaves the tutorial at.
  static constexpr int32_t kCardChosenStep = 100;
  static constexpr int32_t kFinishedStep = 900;
  static constexpr int32_t kSkipStep = 901;
  static constexpr int32_t kTeamSize = 5;
  static constexpr int32_t kMaxMaterials = 6;
  static constexpr int32_t kStaminaSeconds = 300;
  static constexpr int32_t kShopPrice = 50;
  static constexpr int32_t kMaxBag = 300;
  static constexpr int32_t kMaxFriends = base::Limits::kFriendsPerReply;
  static constexpr int32_t kMaxTrainings = 99;
  static constexpr int32_t kTrainingCost = 6000;
  static constexpr int32_t kAttackItem = 10000;
  static constexpr int32_t kHpItem = 10001;
  static constexpr int32_t kFriendGift = 5;
  static constexpr int32_t kPvpWin = 20;
  static constexpr int32_t kPvpLoss = 10;
  static constexpr int32_t kGiftDiamonds = 100;
  static constexpr int64_t kFreeDrawSeconds = 24 * 3600;
  // Mail kinds and states, as the client's mailbox reads them.
  static constexpr int32_t kMailPlayer = 1;
  static constexpr int32_t kMailFriendRequest = 2;
  static constexpr int32_t kMailSystem = 3;
  // A system mail's goods (its item type): money, diamonds, a card (the value its template).
  static constexpr int32_t kMailGoodsMoney = 1;
  static constexpr int32_t kMailGoodsDiamonds = 2;
  static constexpr int32_t kMailGoodsCard = 3;
  // The ranked shop's kinds of goods (PvpShop Type): attack trainings, diamonds.
  static constexpr int32_t kPvpShopItems = 1;
  static constexpr int32_t kPvpShopDiamonds = 2;
  static constexpr int32_t kMailUnread = 1;
  static constexpr int32_t kMailRead = 2;
  static constexpr int32_t kMailTaken = 3;  // a system mail whose goods were collected
  // A game-master request carries its command after this marker (the client sends the search
  // box's whole text); only developer accounts may send one.
  static constexpr char kCommandMarker = '#';
  // Task states.
  static constexpr int32_t kTaskOpen = 0;
  static constexpr int32_t kTaskClaimable = 1;
  static constexpr int32_t kTaskClaimed = 2;
  // Task kinds (Quest QuestType).
  static constexpr int32_t kQuestStages = 1;
  static constexpr int32_t kQuestLevel = 2;
  static constexpr int32_t kQuestPvpWins = 3;
  static constexpr int32_t kQuestStrengthen = 4;
  static constexpr int32_t kQuestCards = 5;
  static constexpr int32_t kQuestEvolve = 6;

  // What moves the tutorial's finished step.
  enum class TutorialEvent { CardChosen, TeamChanged, StageCleared, DiamondDraw, Feed, TaskClaimed };
  // The card the tutorial's first diamond draw brings, for the second member lesson.
  static constexpr int32_t kTutorialDrawCard = 1321;
  // The cards the tutorial's member lesson and feed use.
  static constexpr int32_t kTutorialMemberCard = 1190;
  static constexpr int32_t kTutorialFeedCard = 1388;
  static constexpr int32_t kTutorialTask = 1009;

  GameRules(const GameTables& tables, uint32_t seed);

  // The gift codes honoured, as typed (no case folding or trimming).
  std::set<std::string> giftCodes;
  // For tests: the cards that fight as if trained below nothing (one hit point, an attack below
  // nothing), so that a test can make a card fall at the first blow; what the account holds is
  // not changed.
  std::set<int64_t> feebleCards;
  static constexpr int32_t kFeebleTrainings = -1000;

  const GameTables& tables() const { return tables_; }
  uint32_t seed() const { return seed_; }

  Player NewPlayer(int64_t accountId, int64_t now) const;
  // A new account made the run command's guest at the given level: past the tutorial with a
  // team of five and the first `stages` stages open.
  void MakeReadyGuest(Player& player, int32_t level, int32_t stages) const;
  // What every walk of the run command spends, given back at each login of the ready guest
  // (ServerOptions::readyTopUp): money, diamonds, ranked score, stamina, lucky and friendship
  // points, the strengthen items, the bag slots bought; and the bag outside the team goes back
  // to the ready bag: its cards that were sold or fed come again, one trained, levelled or
  // evolved takes its ready form again, and a card it does not list (a drop, a draw, a reward)
  // is taken away, so that the bag keeps its ready size however many runs it sees. The account,
  // friends, stages, team and the team's levels stay.
  void TopUpReadyGuest(Player& player) const;
  // The account's tasks from the Quest table, with their progress.
  void RefreshTasks(Player& player) const;
  // Adds to a task kind's count (stages, ranked wins, strengthenings, evolutions).
  void CountTask(Player& player, int32_t questType, int32_t amount) const;

  int32_t StaminaCap(int32_t level) const;
  int32_t Leadership(int32_t level) const;
  int32_t TeamCost(const Player& player, const std::vector<int64_t>& team) const;
  // Regains stamina for the time passed since powerTime.
  void Regain(Player& player, int64_t now) const;
  // Seconds since the last stamina point, for the client's stamina clock.
  int64_t StaminaClock(const Player& player, int64_t now) const;
  // Takes stamina (a negative amount gives it); spending from a full bar starts its clock.
  void SpendPower(Player& player, int32_t amount, int64_t now) const;
  // Adds player experience, stopping at the top of its range, and raises the level while the
  // Idexperience row and the level's range allow.
  void GainExp(Player& player, int64_t exp) const;
  // Adds card experience, stopping at the top of its range, and raises the card's level up to
  // its MaxLevel.
  void GainCardExp(Player::Card& card, int64_t exp) const;
  // Raises the hero's skill level by one with the materials' skill-up chance (the client's
  // preview: 1 - the product of (1 - p / 100) over materials whose skill has the hero skill's
  // UpdateRule); true when it rose.
  bool RaiseSkill(Player::Card& hero, const std::vector<const Player::Card*>& materials);
  // The level-up money cost of feeding the materials to the hero.
  int32_t CombineCost(const Player::Card& hero, const std::vector<const Player::Card*>& materials) const;
  int32_t SellPrice(const Player::Card& card) const;
  // The Evolve row's required templates for the card (none below 1).
  std::vector<int32_t> EvolveMaterials(const Player::Card& card) const;
  // Draws templates for a lottery kind; empty when the table has no rows.
  std::vector<int32_t> Draw(int32_t kind, int32_t times);
  // The normal chapters' stages in chapter order, each once.
  std::vector<int32_t> NormalStages() const;
  // The next normal stage after the given one, or 0.
  int32_t NextStage(int32_t stageId) const;
  // The activity chapter the stage belongs to (its Copyfather's row, when that is an activity
  // chapter), or null.
  const QvGame::Table::Tab_Copy* ActivityChapterOf(int32_t stageId) const;
  // An activity chapter is open now: it opens in no time (Starttime 0).
  static bool ActivityOpen(const QvGame::Table::Tab_Copy& chapter);
  // What the tutorial's lessons spend, given beside the starting card.
  void GiveTutorialHoldings(Player& player, int32_t startingTemplate) const;
  // Moves the account's finished tutorial step when the event is the one its step waits for;
  // `what` names the stage cleared or the task claimed. True when the step moved.
  bool AdvanceTutorial(Player& player, TutorialEvent event, int32_t what = 0) const;
  // The place of a stage on the tutorial's road (0 to 4 chapter 1's, 5 chapter 2's first), or -1.
  int32_t TutorialStage(int32_t stageId) const;
  // The account fights that stage as a tutorial lesson: one enemy with one hit point.
  bool TutorialFight(const Player& player, int32_t stageId) const;
  // The assist offers leave the account's friends out.
  static bool StrangersOnly(const Player& player);
  // held + amount, when it stays within the range; else the request is refused with the code
  // (Refusal::kMoneyAtMost and its kind), before anything changed.
  static int32_t AddWithin(int32_t held, int64_t amount, base::Range range, int32_t refusal);
  // Brings every value of the player that has a range (base::Ranges) within it, a card's level
  // within its template's MaxLevel too; one line for each value changed, naming it and both
  // values.
  std::vector<std::string> KeepInRange(Player& player) const;
  // Applies a game-master command; false when it is not one.
  bool Command(Player& player, const std::string& command, int64_t now) const;

 private:
  const GameTables& tables_;
  uint32_t seed_;
  std::mt19937 random_;
};
