/*
 * Builds battle log messages by hand, sends them through bytes and back, and checks what
 * BattleRoundData makes of them: two card lists, turns, drops, the win flag, the assist friend and
 * the formation. Small builders produce a base log that the tests change before passing it to the
 * setter for a stage, ranked or resumed fight. Data and friend both hang off one player object, so
 * state carries from one call to the next within a test, and several tests rely on this to prove
 * that old content is dropped or kept. The fixture therefore resets the engine, tables and player
 * before a test starts. The last test uses the same set-up to check the order and lookup of hits
 * in ActionBag.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/ActionBag.h"
#include "battle/BattleRoundData.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Reset.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/BattleCard.h"
#include "protocol/messages/CardInfo.h"
#include "protocol/messages/DataAction.h"
#include "protocol/messages/DataBattle.h"
#include "protocol/messages/DataBuffInfo.h"
#include "protocol/messages/DataRound.h"
#include "protocol/messages/DataSingleAction.h"
#include "protocol/messages/DropBag.h"
#include "protocol/messages/PBUserBagData.h"
#include "protocol/messages/SCBattleData.h"
#include "protocol/messages/SCPVPBattleData.h"
#include "tables/TableManager.h"

namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::BattleRoundData;
using Formation = std::array<int64_t, 6>;

// Writes the message to bytes and reads those into a new one, so a setter gets what a received
// reply would hold. A field that was never set stays absent this way, which the tests for default
// values depend on.
template <class Message>
Message Parsed(const Message& message) {
  Message parsed;
  parsed.ParseFrom(message.ToByteArray());
  return parsed;
}

// Places 0 to 5 are the own side and 6 to 11 the enemy side. The friend flag is written only when
// it is not 0, so an ordinary card goes out without the field. Hit points, skills and the drop bag
// are left absent for callers to add.
msg::BattleCard Card(uint64_t guid, int32_t place, int32_t templateId, int32_t isFriend = 0) {
  msg::BattleCard card;
  card.SetCardguid(guid);
  card.SetPlace_idx(place);
  card.SetCardID(templateId);
  card.SetState(0);
  if (isFriend != 0) card.SetIsfriend(isFriend);
  return card;
}

// Partner, critical flag, attack type and buffs stay absent here. Callers add them where needed,
// so a bare action also serves to test how absent fields are read. The card index is a field
// position, not a guid.
msg::DataSingleAction RoundAction(int32_t cardIdx, int32_t skill, int32_t value, int32_t hp) {
  msg::DataSingleAction action;
  action.SetCard_idx(cardIdx);
  action.SetSkillid(skill);
  action.SetAtt_value(value);
  action.SetCur_hp(hp);
  return action;
}

// A two-round log: own cards at 5 and 0 (in that order) and an enemy at 6; the first round's
// one step has a combined attack with two buffs and a critical hit that also names a partner;
// the second round is empty.
msg::DataBattle Log(int32_t winIdx) {
  msg::DataBattle battle;
  battle.SetWin_idx(winIdx);
  battle.SetMissionID(1001);
  battle.SetRound_count(2);
  battle.SetAdd_exp(35);
  battle.SetGetFriendPoint(10);
  // Position 5 comes before position 0 on purpose: a list sorted by position would differ from one
  // in log order, so the tests can tell them apart.
  msg::BattleCard first = Card(501, 5, 1002);
  first.SetState(1);
  first.SetInit_hp(900);
  first.SetCommSkillId(11);
  first.SetVolSkillId(12);
  first.SetCombSkillId(13);
  battle.AddUserCard(first);
  battle.AddUserCard(Card(500, 0, 1001));
  msg::BattleCard enemy = Card(900, 6, 1003);
  enemy.SetState(2);
  // Only the enemy gets a drop bag. The own cards have none, which lets a test check the default
  // drop record next to a filled one.
  enemy.MutableBag().SetType(2);
  enemy.MutableBag().SetValue(1003);
  battle.AddUserCard(enemy);
  for (const auto& [type, value] : {std::pair{1, 250}, std::pair{3, 7}}) {
    msg::DropBag drop;
    drop.SetType(type);
    drop.SetValue(value);
    battle.AddDrops(drop);
  }

  msg::DataAction step;
  msg::DataSingleAction attack = RoundAction(0, 13, 0, 800);
  attack.SetHeti_idx(5);
  attack.SetAtt_type(4);
  // The second buff has a negative value, so losing the sign on the way through the bytes would
  // show.
  for (const auto& [id, value] : {std::pair{3, 20}, std::pair{4, -5}}) {
    msg::DataBuffInfo buff;
    buff.SetBuf_id(id);
    buff.SetBuf_value(value);
    attack.AddBuffInfo(buff);
  }
  step.AddAttacker_actions(attack);
  msg::DataSingleAction hit = RoundAction(6, 0, 420, 0);
  // Any value other than 0 should count as a critical hit; 3 instead of 1 would expose a
  // comparison with exactly 1.
  hit.SetBeCrit(3);
  // A partner on the side being hit has to be ignored: the tests expect -1 in the replay, not this
  // 1.
  hit.SetHeti_idx(1);
  step.AddBe_attacker_actions(hit);
  step.AddBe_attacker_actions(RoundAction(7, 0, 10, 5));
  msg::DataRound round;
  round.AddActions(step);
  battle.AddRounds(round);
  // The empty round must still take up a turn, so the replay has two turns and the second has no
  // steps.
  battle.AddRounds(msg::DataRound());
  return battle;
}

// Only name and money vary because those are the fields the tests read back; the rest are fixed
// filler.
msg::PBUserBaseData BaseRecord(const std::string& name, int32_t money) {
  msg::PBUserBaseData base;
  base.SetName(name);
  base.SetMail(0);
  base.SetLevel(5);
  base.SetExp(0);
  base.SetMoney(money);
  base.SetDollar(0);
  base.SetPower(10);
  base.SetLeadership(20);
  base.SetFriendpoint(0);
  return base;
}

// Already passed through Parsed, so callers can hand it straight to SetBattleData. A winIdx of 0
// is an own win, and the log inside brings 10 friend points.
msg::SCBattleData StageReply(int32_t winIdx) {
  msg::SCBattleData reply;
  reply.SetBattle(Log(winIdx));
  reply.SetBaseData(BaseRecord("Hero", 777));
  return Parsed(reply);
}

// The values differ from those in the logs: friendshipNum 1 against the log's 10, guid 42 against
// 77. An assertion can thus tell a kept friend from one that was overwritten.
std::shared_ptr<AssistFriend> Friend() {
  auto chosen = std::make_shared<AssistFriend>();
  chosen->guid = 42;
  chosen->name = "Ally";
  chosen->level = 9;
  chosen->friendshipNum = 1;
  chosen->cardGuid = 4200;
  chosen->cardTemplateId = 1001;
  return chosen;
}

class BattleRoundDataTest : public ::testing::Test {
 protected:
  // The engine is reset first and the paths are set after it. Releasing the player last means no
  // formation, friend or battle data held by an earlier player object reaches the test.
  void SetUp() override {
    eng::ResetEngine();
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
    eng::Application::SetResourcesPath(RESOURCES_DIR);
    // Persistent data is directed below the system's temporary directory, so a run does not use a
    // real player's folder.
    eng::Application::SetPersistentDataPath((std::filesystem::temp_directory_path() / "no-battle-data").string());
    QvGame::Table::TableManager::ResetAll();
    Obj_MyselfPlayer::ReleaseMe();
  }
  // Resets once more so that engine state made by a test does not reach other suites in the same
  // process.
  void TearDown() override { eng::ResetEngine(); }

  static Obj_MyselfPlayer& Me() { return *Obj_MyselfPlayer::GetMe(); }
  // Gives the same object on repeated calls within a test, so flags set by hand are still there
  // when the next setter runs.
  static BattleRoundData& Data() { return *Me().battleRoundData; }
  // Counts the error entries logged since the last Clear that contain the text; warnings are not
  // counted. The comparison adds 0 or 1 per entry. Callers include the word before the number, so
  // "position 1 is" does not match an entry for position 11 or -1.
  static size_t ErrorsWith(const std::string& text) {
    size_t n = 0;
    for (const auto& e : eng::Debug::Entries())
      n += e.type == eng::LogType::Error && e.message.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(BattleRoundDataTest, StageReplyBuildsTheReplayAndKeepsTheRecords) {
  BattleRoundData& data = Data();
  // A previous fight's content and flags must not survive.
  data.SetBattleData(StageReply(1));
  data.resultPending = true;
  data.isLastBattle = true;
  // The friend has to be chosen before the reply is set, because the friend points are checked on
  // it and a stage fight makes no friend of its own.
  Me().curAssistFriend = Friend();

  data.SetBattleData(StageReply(0));
  EXPECT_TRUE(data.isWin);
  EXPECT_FALSE(data.resultPending);
  EXPECT_FALSE(data.isLastBattle);
  EXPECT_EQ(data.addExp, 35);
  EXPECT_EQ(data.missionId, 0) << "only a resumed fight names its stage";
  EXPECT_EQ(data.baseData.Name(), "Hero");
  EXPECT_EQ(data.baseData.Money(), 777);
  EXPECT_EQ(Me().curAssistFriend->friendshipNum, 10);
  EXPECT_EQ(Me().curAssistFriend->cardGuid, 4200) << "only a resumed fight places the friend card";

  // Two, not four: the same log was set twice, so a larger count would mean the lists were
  // appended to and not replaced.
  ASSERT_EQ(data.dropList.size(), 2u);
  EXPECT_EQ(data.dropList[1].type, 3);
  EXPECT_EQ(data.dropList[1].value, 7);

  // The own list keeps the log's order; the enemy goes to the other side.
  const auto& own = data.troopData.selfMembers;
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->placeIdx, 5);
  EXPECT_EQ(own[0]->cardGuid, 501);
  EXPECT_EQ(own[0]->cardId, 1002);
  EXPECT_EQ(own[0]->state, 1);
  EXPECT_EQ(own[0]->initHp, 900);
  EXPECT_EQ(own[0]->commSkillId, 11);
  EXPECT_EQ(own[0]->volSkillId, 12);
  EXPECT_EQ(own[0]->combSkillId, 13);
  EXPECT_EQ(own[1]->placeIdx, 0);
  // A card without a drop keeps the default drop record.
  EXPECT_EQ(own[1]->dropBag.type, 1);
  EXPECT_EQ(own[1]->dropBag.value, -1);
  ASSERT_EQ(data.troopData.otherMembers.size(), 1u);
  EXPECT_EQ(data.troopData.otherMembers[0]->dropBag.type, 2);
  EXPECT_EQ(data.troopData.otherMembers[0]->dropBag.value, 1003);

  ASSERT_EQ(data.battleRound.turns.size(), 2u);
  EXPECT_TRUE(data.battleRound.turns[1].steps.empty());
  ASSERT_EQ(data.battleRound.turns[0].steps.size(), 1u);
  const auto& step = data.battleRound.turns[0].steps[0];
  ASSERT_EQ(step.attackActions.size(), 1u);
  const auto& attack = step.attackActions[0];
  EXPECT_EQ(attack.cardIdx, 0);
  EXPECT_EQ(attack.skillId, 13);
  EXPECT_EQ(attack.curHp, 800);
  EXPECT_EQ(attack.attType, 4);
  EXPECT_EQ(attack.hetiIdx, 5);
  EXPECT_FALSE(attack.beCrit);
  ASSERT_EQ(attack.buffInfos.size(), 2u);
  EXPECT_EQ(attack.buffInfos[1].bufId, 4);
  EXPECT_EQ(attack.buffInfos[1].bufValue, -5);
  ASSERT_EQ(step.beAttackActions.size(), 2u);
  EXPECT_EQ(step.beAttackActions[0].cardIdx, 6);
  EXPECT_EQ(step.beAttackActions[0].attValue, 420);
  EXPECT_EQ(step.beAttackActions[0].curHp, 0);
  EXPECT_TRUE(step.beAttackActions[0].beCrit);
  EXPECT_EQ(step.beAttackActions[0].hetiIdx, -1) << "a partner is read only for attackers";
  EXPECT_EQ(step.beAttackActions[1].cardIdx, 7);
}

TEST_F(BattleRoundDataTest, AttackerWithoutPartnerAndEmptyReply) {
  msg::SCBattleData reply;
  msg::DataRound round;
  msg::DataAction step;
  // RoundAction names no partner. It must read as -1, since 0 is a real field position and would
  // point to a card.
  step.AddAttacker_actions(RoundAction(1, 2, 3, 4));
  round.AddActions(step);
  msg::DataBattle& battle = reply.MutableBattle();
  battle.SetWin_idx(0);
  battle.SetMissionID(0);
  battle.SetRound_count(0);
  battle.AddRounds(round);
  Data().SetBattleData(Parsed(reply));
  // The at calls throw on a missing element, so an empty list fails the test instead of reading
  // past its end.
  EXPECT_EQ(Data().battleRound.turns.at(0).steps.at(0).attackActions.at(0).hetiIdx, -1);
  EXPECT_FALSE(Me().curAssistFriend) << "no assist friend is made for a stage fight";

  // Nothing at all: empty lists and empty kept records.
  Data().SetBattleData(StageReply(0));
  // An empty message follows a full one, so the empty lists below prove clearing and not just a
  // fresh object.
  Data().SetBattleData(Parsed(msg::SCBattleData()));
  EXPECT_TRUE(Data().troopData.selfMembers.empty());
  EXPECT_TRUE(Data().battleRound.turns.empty());
  EXPECT_TRUE(Data().dropList.empty());
  EXPECT_EQ(Data().baseData.Name(), "");
  EXPECT_TRUE(Data().isWin) << "an absent winner index reads as 0";
}

TEST_F(BattleRoundDataTest, WinnerIndexZeroAloneIsAWinForEverySetter) {
  // 0 is the only win. -1 and 7 show that neither the sign nor a comparison with 1 decides the
  // result.
  for (const int32_t winIdx : {0, 1, -1, 7}) {
    SCOPED_TRACE(winIdx);
    const bool win = winIdx == 0;
    Data().SetBattleData(StageReply(winIdx));
    EXPECT_EQ(Data().isWin, win);
    msg::SCPVPBattleData ranked;
    ranked.SetBattle(Log(winIdx));
    Data().SetPVPBattleData(Parsed(ranked));
    EXPECT_EQ(Data().isWin, win);
    Data().SetLastBattleData(Parsed(Log(winIdx)));
    EXPECT_EQ(Data().isWin, win);
  }
}

TEST_F(BattleRoundDataTest, RankedReplyLeavesTheAssistFriendAlone) {
  Me().curAssistFriend = Friend();
  // Resuming first raises isLastBattle, as the log's fight number 2 is within 1 to 3, so the
  // ranked reply has a flag to lower. The log also carries 10 friend points, yet the chosen friend
  // must keep its 1 through both calls.
  Data().SetLastBattleData(Parsed(Log(0)));
  Data().resultPending = true;
  msg::SCPVPBattleData ranked;
  ranked.SetBattle(Log(1));
  ranked.SetBaseData(BaseRecord("Ranked", 1));
  Data().SetPVPBattleData(Parsed(ranked));
  EXPECT_EQ(Me().curAssistFriend->friendshipNum, 1);
  EXPECT_FALSE(Data().isLastBattle);
  EXPECT_FALSE(Data().resultPending);
  EXPECT_EQ(Data().baseData.Name(), "Ranked");
  EXPECT_EQ(Data().troopData.selfMembers.size(), 2u) << "the previous fight's cards are gone";
  EXPECT_EQ(Data().battleRound.turns.size(), 2u);
}

TEST_F(BattleRoundDataTest, ResumedFightMakesTheAssistFriendAndPlacesItsCard) {
  // Level and experience are set before the fight is resumed, because the test expects them to be
  // recorded as beforeLevel and beforeExp at that moment.
  Me().level = 3;
  Me().exp = 40;
  Data().SetBattleData(StageReply(0));
  Data().resultPending = true;
  msg::DataBattle battle = Log(0);
  // The stage number sits in the low 32 bits: 4294967296 + 1002 must come out as 1002. The high
  // part is there to show that it is dropped.
  battle.SetMissionID((int64_t{1} << 32) + 1002);
  battle.SetRound_count(3);
  battle.SetFriendguid(77);
  battle.SetFriendname("Helper");
  battle.SetFriendlevel(12);
  battle.SetFriendCardLev(8);
  // 0 in this field is expected to give isMyFriend true, the reverse of what the field's name
  // suggests.
  battle.SetIsFriend(0);
  battle.AddUserCard(Card(7700, 2, 1003, 1));
  Data().SetLastBattleData(Parsed(battle));

  EXPECT_TRUE(Data().isLastBattle);
  EXPECT_FALSE(Data().resultPending);
  EXPECT_EQ(Data().missionId, 1002) << "the low half of the stage field";
  EXPECT_EQ(Data().roundCount, 3);
  EXPECT_EQ(Data().baseData.Name(), "Hero") << "the kept records are not touched";
  const auto& assist = Me().curAssistFriend;
  ASSERT_TRUE(assist);
  EXPECT_EQ(assist->guid, 77);
  EXPECT_EQ(assist->name, "Helper");
  EXPECT_EQ(assist->level, 12);
  EXPECT_EQ(assist->cardLevel, 8);
  EXPECT_EQ(assist->friendshipNum, 10);
  EXPECT_TRUE(assist->isMyFriend);
  EXPECT_EQ(assist->cardGuid, 7700);
  EXPECT_EQ(assist->cardTemplateId, 1003);
  // The log's own side is the formation, saved, with the friend card's position as the assist's.
  Me().battleArray.fill(0);
  // The array was just overwritten with zeros, so the expected formation can only come from the
  // saved copy. This proves that resuming stored it and did not merely change it in memory.
  Me().LoadbattleArray();
  // Slots follow the log's positions: 500 at 0, the friend card 7700 at 2, 501 at 5, and -1 where
  // no card stood. The enemy at 6 has no place in it.
  EXPECT_EQ(Me().battleArray, (Formation{500, -1, 7700, -1, -1, 501}));
  EXPECT_EQ(Me().assistIndex, 2);
  EXPECT_EQ(Me().beforeLevel, 3);
  EXPECT_EQ(Me().beforeExp, 40);
  EXPECT_EQ(Data().troopData.selfMembers.size(), 3u);
}

// A resumed fight number outside the stage's fights would ask for the wrong fight (0 begins the
// stage again) or close the stage after the fight shown: such a fight is not resumed, with an
// error line that names the number, and the formation is left alone.
TEST_F(BattleRoundDataTest, OnlyAFightNumberOfTheStagesFightsIsResumed) {
  Data().SetBattleData(StageReply(0));
  // Covers both sides of each limit (0 and 1, 3 and 4) and the extremes of the type, where
  // arithmetic on the number could overflow.
  for (const int32_t fight : {INT32_MIN, -1, 0, 1, 3, 4, INT32_MAX}) {
    SCOPED_TRACE(fight);
    // These guids appear in no log here, so an unchanged array shows that a refused fight did not
    // touch the formation.
    Me().battleArray = {1, 2, 3, -1, -1, -1};
    msg::DataBattle battle = Log(0);
    battle.SetRound_count(fight);
    // The flag and the error log are reset on each pass, so a result left from the previous number
    // cannot satisfy the checks.
    Data().isLastBattle = false;
    eng::Debug::Clear();
    Data().SetLastBattleData(Parsed(battle));
    const bool inStage = fight >= 1 && fight <= 3;
    EXPECT_EQ(Data().isLastBattle, inStage);
    EXPECT_EQ(ErrorsWith("its fight " + std::to_string(fight) + " is not one of the stage's fights 1 to 3"),
              inStage ? 0u : 1u);
    if (!inStage) {
      EXPECT_EQ(Me().battleArray, (Formation{1, 2, 3, -1, -1, -1}));
    }
  }
}

TEST_F(BattleRoundDataTest, ResumedFightKeepsAChosenFriendButTakesItsCard) {
  Me().curAssistFriend = Friend();
  msg::DataBattle battle = Log(0);
  battle.SetFriendguid(77);
  battle.SetFriendname("Helper");
  battle.AddUserCard(Card(7701, 4, 1002, 1));
  // An enemy friend flag and a position without a slot change nothing there.
  battle.AddUserCard(Card(7702, 8, 1002, 1));
  // Both of these come after 7701 and carry the friend flag, so a setter that simply took the last
  // flagged card would replace the right one.
  battle.AddUserCard(Card(7703, -1, 1002, 1));
  Data().SetLastBattleData(Parsed(battle));
  EXPECT_EQ(ErrorsWith("position -1 is outside 0..11"), 1u);

  const auto& assist = Me().curAssistFriend;
  EXPECT_EQ(assist->guid, 42);
  EXPECT_EQ(assist->name, "Ally");
  EXPECT_EQ(assist->level, 9);
  EXPECT_EQ(assist->cardGuid, 7701) << "the own friend card of the log";
  EXPECT_EQ(Me().battleArray, (Formation{500, -1, -1, -1, 7701, 501}));
  EXPECT_EQ(Me().assistIndex, 4);
  EXPECT_EQ(Data().troopData.selfMembers.size(), 3u) << "the card at -1 is in neither list";
  // The two are the log's own enemy at 6 and the flagged card at 8: the friend flag does not move
  // a card to the own side.
  EXPECT_EQ(Data().troopData.otherMembers.size(), 2u);
}

// A login to a new server address clears the saved formation before the player data comes;
// the resumed fight's formation then outlives the bag's refit: its cards stay where they fought,
// the assist's card at its position, and a team card it lacked takes the first free one.
TEST_F(BattleRoundDataTest, AResumedFightsFormationOutlivesAClearedSetAndTheBagRefit) {
  Me().ClearBattleArraySet();
  msg::DataBattle battle;
  battle.SetWin_idx(0);
  battle.SetMissionID(1);
  battle.SetRound_count(2);
  battle.SetFriendguid(77);
  battle.AddUserCard(Card(11, 4, 1001));
  battle.AddUserCard(Card(7700, 1, 1003, 1));
  battle.AddUserCard(Card(900, 6, 1003));
  Data().SetLastBattleData(Parsed(battle));

  msg::PBUserBagData bag;
  bag.SetBagCapacity(10);
  // Slots 0 and 1 put cards 11 and 12 in the team; -1 leaves 13 in the bag only.
  for (const auto& [guid, slot] : {std::pair{11, 0}, std::pair{12, 1}, std::pair{13, -1}}) {
    msg::CardInfo card;
    card.SetCardId(guid);
    card.SetTemplateId(1001);
    card.SetLevel(1);
    card.SetSkill_level(1);
    card.SetCurLevExp(0);
    card.SetMemberID(slot);
    bag.AddCardInfo(card);
  }
  Me().SetUserBagData(Parsed(bag));
  // Card 11 stays at 4, where it fought, although its team slot is 0. The friend card keeps 1.
  // Card 12 is in the team but was not in the log, so it takes the first free place, 0. Card 13 is
  // in no team slot and is left out.
  EXPECT_EQ(Me().battleArray, (Formation{12, 7700, -1, -1, 11, -1}));
  EXPECT_EQ(Me().assistIndex, 1);
  ASSERT_TRUE(Me().curAssistFriend);
  EXPECT_EQ(Me().curAssistFriend->cardGuid, 7700);
}

TEST_F(BattleRoundDataTest, LookupsAndClearing) {
  Data().SetBattleData(StageReply(0));
  ASSERT_TRUE(Data().FindCardByGUID(500));
  EXPECT_EQ(Data().FindCardByGUID(500)->placeIdx, 0);
  EXPECT_FALSE(Data().FindCardByGUID(900)) << "enemy cards are never returned";
  EXPECT_FALSE(Data().FindCardByGUID(12345));
  EXPECT_EQ(Data().GetStateBySlot(5), 1);
  EXPECT_EQ(Data().GetStateBySlot(6), 2);
  // No card stands at 3. The answer is -1 because 0 is a state that a card can really have.
  EXPECT_EQ(Data().GetStateBySlot(3), -1);

  Data().resultPending = true;
  // Clears the content of the fight, that is cards, turns and drops, but not its outcome: the
  // checks below expect the pending flag, the win flag and the kept player records to survive.
  Data().ClearBattleData();
  EXPECT_TRUE(Data().troopData.selfMembers.empty());
  EXPECT_TRUE(Data().troopData.otherMembers.empty());
  EXPECT_TRUE(Data().battleRound.turns.empty());
  EXPECT_TRUE(Data().dropList.empty());
  EXPECT_TRUE(Data().resultPending);
  EXPECT_TRUE(Data().isWin);
  EXPECT_EQ(Data().baseData.Name(), "Hero");
}

// Positions outside 0..11 have no slot: skipped with an error line, in neither list.
TEST_F(BattleRoundDataTest, PositionsOutsideTheFieldAreSkipped) {
  msg::DataBattle battle;
  battle.SetWin_idx(0);
  battle.SetMissionID(1);
  battle.SetRound_count(1);
  // The values lie on both sides of each border: -1 and 0, 5 and 6, 11 and 12. Guids are 100 +
  // place + 1, so -1 gives 100, 0 gives 101 and 5 gives 106; adding 1 first keeps the part that is
  // cast to unsigned from going negative.
  for (const int32_t place : {-1, 0, 5, 6, 11, 12})
    battle.AddUserCard(Card(100 + static_cast<uint64_t>(place + 1), place, 1001, 1));
  Data().SetLastBattleData(Parsed(battle));
  struct Row {
    int32_t place;
    bool own;
    bool enemy;
  };
  for (const Row row : {Row{-1, false, false}, Row{0, true, false}, Row{5, true, false}, Row{6, false, true},
                        Row{11, false, true}, Row{12, false, false}}) {
    bool own = false, enemy = false;
    // Any matching card turns the flag on, so this asks whether the position occurs in the list at
    // all, wherever it stands.
    for (const auto& m : Data().troopData.selfMembers) own |= m->placeIdx == row.place;
    for (const auto& m : Data().troopData.otherMembers) enemy |= m->placeIdx == row.place;
    EXPECT_EQ(own, row.own) << row.place;
    EXPECT_EQ(enemy, row.enemy) << row.place;
    // A position that was placed must log nothing, and a skipped one exactly one line. This also
    // catches a card that is dropped silently.
    EXPECT_EQ(ErrorsWith("position " + std::to_string(row.place) + " is outside"), row.own || row.enemy ? 0u : 1u)
        << row.place;
  }
  // The formation takes the own friend cards at 0 and 5 only.
  EXPECT_EQ(Me().battleArray[0], 101);
  EXPECT_EQ(Me().battleArray[5], 106);
  for (const size_t i : {1u, 2u, 3u, 4u}) EXPECT_EQ(Me().battleArray[i], -1) << i;
}

// The byte examples of the battle log records, read as the server sends them.
TEST_F(BattleRoundDataTest, StoredReplyFromTheRecordExamples) {
  // Reads an action from raw bytes instead of using the setters, so the checks do not depend on
  // the writing side of the message class.
  const auto parse = [](const std::vector<uint8_t>& bytes) {
    msg::DataSingleAction action;
    action.ParseFrom(bytes);
    return action;
  };
  const msg::DataSingleAction hit =
      parse({0x08, 0x07, 0x18, 0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x38, 0x01, 0x40, 0x00});
  const msg::DataSingleAction attack =
      parse({0x08, 0x02, 0x10, 0xF9, 0x55, 0x22, 0x05, 0x08, 0xB9, 0x17, 0x10, 0x02, 0x40, 0xDE, 0x02, 0x48, 0x03});
  msg::DropBag drop;
  drop.ParseFrom({0x08, 0x01, 0x10, 0xF4, 0x03});

  msg::DataBattle battle;
  battle.SetWin_idx(0);
  battle.SetMissionID(1);
  battle.SetRound_count(1);
  // The cards stand at the positions that the two actions name, 2 for the attacker and 7 for the
  // target.
  battle.AddUserCard(Card(20, 2, 1001));
  msg::BattleCard enemy = Card(70, 7, 1003);
  enemy.SetBag(drop);
  battle.AddUserCard(enemy);
  msg::DataAction step;
  step.AddAttacker_actions(attack);
  step.AddBe_attacker_actions(hit);
  msg::DataRound round;
  round.AddActions(step);
  battle.AddRounds(round);
  msg::SCBattleData reply;
  reply.SetBattle(battle);
  Data().SetBattleData(Parsed(reply));

  const auto& s = Data().battleRound.turns.at(0).steps.at(0);
  ASSERT_EQ(s.attackActions.size(), 1u);
  const auto& a = s.attackActions[0];
  EXPECT_EQ(a.cardIdx, 2);
  EXPECT_EQ(a.skillId, 11001);
  EXPECT_EQ(a.curHp, 350);
  // The attacker's partner is kept here, while the hit in the same step must give -1 below.
  EXPECT_EQ(a.hetiIdx, 3);
  ASSERT_EQ(a.buffInfos.size(), 1u);
  EXPECT_EQ(a.buffInfos[0].bufId, 3001);
  EXPECT_EQ(a.buffInfos[0].bufValue, 2);
  ASSERT_EQ(s.beAttackActions.size(), 1u);
  const auto& h = s.beAttackActions[0];
  EXPECT_EQ(h.cardIdx, 7);
  EXPECT_EQ(h.attValue, -120);
  EXPECT_TRUE(h.beCrit);
  EXPECT_EQ(h.curHp, 0);
  EXPECT_TRUE(h.buffInfos.empty());
  EXPECT_EQ(h.hetiIdx, -1);
  ASSERT_EQ(Data().troopData.otherMembers.size(), 1u);
  EXPECT_EQ(Data().troopData.otherMembers[0]->dropBag.type, 1);
  EXPECT_EQ(Data().troopData.otherMembers[0]->dropBag.value, 500);
}

// The cards read the Card table, so the bag's tests run with the game's resources.
class ActionBagTest : public BattleRoundDataTest {};

// Hits are handed over in the order of the log; a target named twice keeps its first entry.
TEST_F(ActionBagTest, TargetsKeepTheOrderOfTheHitsAndOneEntryEach) {
  using Games::LogicObject::ActionBag;
  using Games::LogicObject::BattleCard;
  using Games::LogicObject::BeHitBag;
  // Cards off the field: no slot and no card prefab.
  const auto offField = [] {
    // Each call makes a separate card with the same contents. Entries are therefore told apart by
    // the card object, and a fresh card is never found in the bag.
    return std::make_shared<BattleCard>(std::make_shared<Games::LogicObject::TroopMember>(0, 0, 0), nullptr);
  };
  std::vector<std::shared_ptr<BattleCard>> cards;
  for (int i = 0; i < 3; ++i) cards.push_back(offField());
  ActionBag bag;
  const auto hit = [](int32_t value) {
    BeHitBag b;
    b.attValue = value;
    return b;
  };
  // Added in the order 2, 0, 1, which differs from the order of creation, so sorted storage would
  // be noticed.
  EXPECT_TRUE(bag.AddBeHitBag(cards[2], hit(-30)));
  EXPECT_TRUE(bag.AddBeHitBag(cards[0], hit(-10)));
  EXPECT_FALSE(bag.AddBeHitBag(cards[2], hit(-99))) << "the duplicate is reported";
  EXPECT_TRUE(bag.AddBeHitBag(cards[1], hit(-20)));
  ASSERT_EQ(bag.beHitBags.size(), 3u);
  EXPECT_EQ(bag.beHitBags[0].first, cards[2]);
  EXPECT_EQ(bag.beHitBags[0].second.attValue, -30) << "the first entry stays";
  EXPECT_EQ(bag.beHitBags[1].first, cards[0]);
  EXPECT_EQ(bag.beHitBags[2].first, cards[1]);
  // Asserted before the next line dereferences it, since a card without an entry gives a null
  // pointer.
  ASSERT_NE(bag.FindBeHitBag(cards[1]), nullptr);
  EXPECT_EQ(bag.FindBeHitBag(cards[1])->attValue, -20);
  EXPECT_EQ(bag.FindBeHitBag(offField()), nullptr);
}

}  // namespace
