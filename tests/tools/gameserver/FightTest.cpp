#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "GuideBattle.h"
#include "Refusal.h"
#include "ServerTestClient.h"
#include "Snapshot.h"
#include "base/Limits.h"

namespace {

using ID = msg::MessageID;

// One account with the given team templates at level 10; logs in and asks for stage 1's fights.
class Fighter {
 public:
  Fighter(GameServer& server, const std::vector<int32_t>& templates) : client(server) {
    Player p = server.NewPlayer();
    p.name = "F" + std::to_string(p.accountId);
    p.finishStep = 900;
    for (const int32_t t : templates) p.team.push_back(p.AddCard(t));
    for (Player::Card& card : p.cards) card.level = 10;
    team = p.team;
    id = server.PutPlayer(p);
    client.Login(std::to_string(id));
  }

  // The team's cards on positions 0 on, in the given states (alive where none is given).
  std::vector<msg::BattleCard> Cards(const std::vector<int32_t>& states = {}) const {
    std::vector<msg::BattleCard> cards;
    for (size_t i = 0; i < team.size(); ++i) {
      msg::BattleCard card;
      card.SetCardguid(static_cast<uint64_t>(team[i]));
      card.SetPlace_idx(static_cast<int32_t>(i));
      card.SetState(i < states.size() ? states[i] : 0);
      cards.push_back(card);
    }
    return cards;
  }

  ServerTestClient::Reply Fight(int32_t round, int32_t stage = 1, int64_t assist = 0) {
    msg::CSBattleData ask;
    ask.SetMissionID(stage);
    ask.SetRound(round);
    ask.SetFriendguid(static_cast<uint64_t>(assist));
    for (const auto& card : Cards()) ask.AddInfo(card);
    return client.Send(ID::CSBattleData, ask);
  }

  ServerTestClient client;
  std::vector<int64_t> team;
  int64_t id = 0;
};

TEST(FightTest, TheSameSeedGivesTheSameLogAndAnotherTeamAnother) {
  GameServer first(TestOptions());
  GameServer second(TestOptions());
  Fighter one(first, {1391, 1004, 1003});
  Fighter two(second, {1391, 1004, 1003});
  const auto log1 = ServerTestClient::Parse<msg::SCBattleData>(one.Fight(1)).Battle().ToByteArray();
  const auto log2 = ServerTestClient::Parse<msg::SCBattleData>(two.Fight(1)).Battle().ToByteArray();
  EXPECT_EQ(log1, log2);
  const auto battle = ServerTestClient::Parse<msg::SCBattleData>(one.Fight(1)).Battle();
  EXPECT_GT(battle.roundsCount(), 0);
  EXPECT_EQ(battle.userCardCount(), 3 + 2);  // stage 1's first fight: two stand-in enemies

  GameServer third(TestOptions());
  Fighter other(third, {1001, 1002});
  const auto log3 = ServerTestClient::Parse<msg::SCBattleData>(other.Fight(1)).Battle().ToByteArray();
  EXPECT_NE(log1, log3);
}

// A kept fight log rides in every user-data reply: one past its bound is refused before it is
// kept, and one at it, beside the fullest bag, leaves the user data within the client's reply
// limit.
TEST(FightTest, AKeptLogPastItsBoundIsRefusedAndOneAtItLeavesTheUserDataWithinTheReplyLimit) {
  msg::DataBattle atBound;
  atBound.SetWin_idx(0);
  atBound.SetMissionID(1);
  atBound.SetRound_count(1);
  msg::BattleCard card;
  card.SetCardguid(UINT64_MAX);
  card.SetCardID(1391);
  card.SetState(0);
  // As many cards as the bound takes, each of the same size.
  const size_t empty = atBound.ToByteArray().size();
  msg::DataBattle one = atBound;
  one.AddUserCard(card);
  const size_t each = one.ToByteArray().size() - empty;
  for (size_t i = 0; i < (base::Limits::kFightLogBytes - empty) / each; ++i) atBound.AddUserCard(card);
  msg::DataBattle past = atBound;
  past.AddUserCard(card);
  ASSERT_GT(past.ToByteArray().size(), base::Limits::kFightLogBytes);
  try {
    static_cast<void>(Snapshot::KeptLog(past));
    ADD_FAILURE() << "a log of " << past.ToByteArray().size() << " bytes was kept";
  } catch (const Refusal& refusal) {
    EXPECT_EQ(refusal.code(), Refusal::kFightTooLarge);
  }

  GameServer server(TestOptions());
  Player p = server.NewPlayer();
  p.name = std::string(base::Limits::kNameChars, 'n');
  p.bagCapacity = GameRules::kMaxBag;
  while (static_cast<int32_t>(p.cards.size()) < GameRules::kMaxBag) p.AddCard(1391);
  p.team = {p.cards[0].id};
  p.fight.missionId = 1;
  p.fight.round = 1;
  p.fight.won = true;
  p.fight.log = Snapshot::KeptLog(atBound);
  ServerTestClient client(server);
  client.Login(std::to_string(server.PutPlayer(p)));
  msg::CSAskUserData ask;
  ask.SetIsNewUser(2);
  const ServerTestClient::Reply data = client.Send(ID::CSAskUserData, ask);
  ASSERT_EQ(data.id, static_cast<int32_t>(ID::SCAskUserData));
  EXPECT_LE(data.body.size(), base::Limits::kReplyBytes);
  EXPECT_EQ(ServerTestClient::Parse<msg::SCAskUserData>(data).BaseData().LastBattleData().userCardCount(),
            atBound.userCardCount());
}

TEST(FightTest, ALogShowsHitsDeathsAndDrops) {
  GameServer server(TestOptions());
  Fighter f(server, {1391, 1391, 1391});
  const auto battle = ServerTestClient::Parse<msg::SCBattleData>(f.Fight(1)).Battle();
  EXPECT_EQ(battle.Win_idx(), 0);
  EXPECT_EQ(battle.MissionID(), 1);
  bool enemyDied = false;
  for (const auto& round : battle.roundsList()) {
    for (const auto& action : round.actionsList()) {
      ASSERT_EQ(action.attacker_actionsCount(), 1);
      ASSERT_EQ(action.be_attacker_actionsCount(), 1);
      const auto& hit = action.be_attacker_actionsList()[0];
      EXPECT_NE(hit.Att_value(), 0);
      if (hit.Card_idx() >= 6 && hit.Cur_hp() == 0) enemyDied = true;
    }
  }
  EXPECT_TRUE(enemyDied);
  ASSERT_GE(battle.dropsCount(), 1);
  EXPECT_EQ(battle.dropsList()[0].Type(), 1);  // the first enemy's share of the stage's gold
}

// A resumed fight is replayed with its drops, so the drops it starts from are those of the
// stage's fights before it.
TEST(FightTest, AnUnfinishedFightComesBackAndTheCloseAppliesIt) {
  GameServer server(TestOptions());
  Fighter f(server, {1391, 1391, 1391, 1391});
  const auto first = f.Fight(1);
  ASSERT_EQ(first.id, static_cast<int32_t>(ID::SCBattleData));
  const auto firstDrops = ServerTestClient::Parse<msg::SCBattleData>(first).Battle().dropsList();
  ASSERT_GE(firstDrops.size(), 1u);
  // The next fight must follow the last one: fight 3 before fight 2 is refused.
  EXPECT_EQ(ServerTestClient::ErrorOf(f.Fight(3)), Refusal::kRoundNotOpen);
  msg::SCAskUserData data = f.client.UserData();
  EXPECT_EQ(data.BaseData().LastBattleData().MissionID(), 1);
  EXPECT_EQ(data.BaseData().LastBattleData().Round_count(), 1);
  EXPECT_EQ(data.BaseData().beforeDropsCount(), 0);
  ASSERT_EQ(f.Fight(2).id, static_cast<int32_t>(ID::SCBattleData));
  data = f.client.UserData();
  EXPECT_EQ(data.BaseData().LastBattleData().Round_count(), 2);
  ASSERT_EQ(data.BaseData().beforeDropsList().size(), firstDrops.size());
  for (size_t i = 0; i < firstDrops.size(); ++i)
    EXPECT_EQ(data.BaseData().beforeDropsList()[i].ToByteArray(), firstDrops[i].ToByteArray()) << i;
  ASSERT_EQ(f.Fight(3).id, static_cast<int32_t>(ID::SCBattleData));
  EXPECT_EQ(ServerTestClient::ErrorOf(f.Fight(4)), Refusal::kRoundNotOpen);
  const Player before = *server.GetPlayer(f.id);
  ASSERT_TRUE(before.fight.won);
  msg::CSClearBattleData close;
  close.SetCopyDetial(1);
  ASSERT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(f.client.Send(ID::CSClearBattleData, close)).Result(), 0);
  const Player after = *server.GetPlayer(f.id);
  EXPECT_EQ(after.money, before.money + before.fight.money);
  EXPECT_GT(after.exp + after.level * 100000, before.exp + before.level * 100000);
  EXPECT_EQ(after.stages.at(1), 1);
  EXPECT_EQ(f.client.UserData().BaseData().LastBattleData().MissionID(), 0);

  // The close asked again (its reply lost) settles nothing more and is answered as it was.
  const auto again = ServerTestClient::Parse<msg::SCClearBattleData>(f.client.Send(ID::CSClearBattleData, close));
  EXPECT_EQ(again.Result(), 0);
  EXPECT_EQ(again.BaseData().Money(), after.money);
  EXPECT_EQ(server.GetPlayer(f.id)->money, after.money);
  EXPECT_EQ(server.GetPlayer(f.id)->stages.at(1), 1);
}

// The client applies the bag and stage records of the stage's last fight once it has closed it:
// they are the account as the close leaves it, with the dropped card and the next stage open.
TEST(FightTest, TheLastFightCarriesTheBagAndStagesAsTheCloseLeavesThem) {
  GameServer server(TestOptions());
  Fighter f(server, {1391, 1391, 1391, 1391});
  const size_t cardsBefore = server.GetPlayer(f.id)->cards.size();
  msg::SCBattleData last;
  for (int32_t round = 1; round <= 3; ++round) last = ServerTestClient::Parse<msg::SCBattleData>(f.Fight(round));
  ASSERT_EQ(last.Battle().Win_idx(), 0);
  EXPECT_EQ(static_cast<size_t>(last.BagData().cardInfoCount()), cardsBefore + 1);
  std::map<int32_t, int32_t> stages;
  for (const auto& stage : last.CopyData().normalCopyList()) stages[stage.BattleId()] = stage.Count();
  EXPECT_EQ(stages, (std::map<int32_t, int32_t>{{1, 1}, {2, 0}})) << "stage 1 cleared once, stage 2 open";
  msg::CSClearBattleData close;
  ASSERT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(f.client.Send(ID::CSClearBattleData, close)).Result(), 0);
  const msg::SCAskUserData data = f.client.UserData();
  EXPECT_EQ(last.BagData().ToByteArray(), data.BagData().ToByteArray());
  EXPECT_EQ(last.CopyData().ToByteArray(), data.CopyData().ToByteArray());
}

// The result window reads the stage's last log: it lists every drop of the stage, so its money
// is what the close pays. The assist's friendship points come only with a won stage.
TEST(FightTest, TheStagesLastLogListsAllItsDropsAndALostStagePaysNoFriendship) {
  struct Case {
    const char* name;
    bool feeble;
    int32_t points;
  };
  for (const Case& c : {Case{"won", false, 10}, Case{"lost", true, 0}}) {
    SCOPED_TRACE(c.name);
    GameServer server(TestOptions());
    Player lender = server.NewPlayer();
    lender.name = "Lender";
    lender.team.push_back(lender.AddCard(1391));
    const int64_t assist = server.PutPlayer(lender);
    Fighter f(server, {1391, 1391, 1391, 1391});
    if (c.feeble) {
      const Player p = *server.GetPlayer(f.id);
      for (const Player::Card& card : p.cards) server.MakeFeeble(card.id);
    }
    const Player before = *server.GetPlayer(f.id);
    msg::DataBattle last;
    for (int32_t round = 1; round <= 3; ++round) {
      last = ServerTestClient::Parse<msg::SCBattleData>(f.Fight(round, 1, assist)).Battle();
      if (last.Win_idx() != 0) break;
    }
    EXPECT_EQ(last.Win_idx() == 0, !c.feeble);
    const Player open = *server.GetPlayer(f.id);
    ASSERT_EQ(static_cast<size_t>(last.dropsCount()), open.fight.drops.size());
    int32_t money = 0;
    for (const auto& drop : last.dropsList())
      if (drop.Type() == 1) money += drop.Value();
    EXPECT_EQ(money, open.fight.money);
    EXPECT_EQ(last.GetFriendPoint(), c.points);
    msg::CSClearBattleData close;
    ASSERT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(f.client.Send(ID::CSClearBattleData, close)).Result(), 0);
    const Player after = *server.GetPlayer(f.id);
    EXPECT_EQ(after.money, before.money + money);
    EXPECT_EQ(after.friendPoint, before.friendPoint + c.points);
  }
}

// Fight 1 of stage 1 left the cards at positions 0 and 1 down and the one at 2 standing. Between
// two fights the client revives fallen cards, the k-th for 1000 x k: the next fight takes back
// exactly the fallen cards the request pays for and sends alive, and every other card in the
// state the request gives it.
TEST(FightTest, ARevivePaysForTheCardItBringsBackAndEveryOtherCardKeepsItsSentState) {
  struct Case {
    const char* name;
    std::vector<int32_t> sent;  // states by position
    int32_t cost;
    int32_t refusal;  // -1: answered with the fight
  };
  const Case cases[] = {
      {"one revive paid of two fallen", {0, 1, 0}, 1000, -1},
      {"two revives", {0, 0, 0}, 1000 + 2000, -1},
      {"no revive", {1, 1, 0}, 0, -1},
      {"a standing card sent dead", {1, 1, 1}, 0, -1},
      {"a fallen card sent alive unpaid", {0, 0, 0}, 1000, 15},
  };
  constexpr int32_t kMoney = 10000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameServer server(TestOptions());
    Fighter f(server, {1391, 1391, 1391});
    Player p = *server.GetPlayer(f.id);
    p.money = kMoney;
    msg::DataBattle first;
    first.SetWin_idx(0);
    first.SetMissionID(1);
    first.SetRound_count(1);
    for (const auto& card : f.Cards()) first.AddUserCard(card);
    msg::DataRound round;
    for (const int32_t fallen : {0, 1}) {
      msg::DataAction action;
      msg::DataSingleAction enemy;
      enemy.SetCard_idx(6);
      action.AddAttacker_actions(enemy);
      msg::DataSingleAction hit;
      hit.SetCard_idx(fallen);
      hit.SetCur_hp(0);
      action.AddBe_attacker_actions(hit);
      round.AddActions(action);
    }
    first.AddRounds(round);
    p.fight.missionId = 1;
    p.fight.round = 1;
    p.fight.won = true;
    p.fight.log = first.ToByteArray();
    server.PutPlayer(p);

    msg::CSBattleData ask;
    ask.SetMissionID(1);
    ask.SetRound(2);
    ask.SetFriendguid(0);
    ask.SetCost_money(c.cost);
    for (const auto& card : f.Cards(c.sent)) ask.AddInfo(card);
    const auto reply = f.client.Send(ID::CSBattleData, ask);
    const Player after = *server.GetPlayer(f.id);
    if (c.refusal >= 0) {
      EXPECT_EQ(ServerTestClient::ErrorOf(reply), c.refusal);
      EXPECT_EQ(after.money, kMoney);
      EXPECT_EQ(after.fight.round, 1);
      continue;
    }
    ASSERT_EQ(reply.id, static_cast<int32_t>(ID::SCBattleData));
    std::vector<int32_t> states;
    const auto fought = ServerTestClient::Parse<msg::SCBattleData>(reply);
    for (const auto& card : fought.Battle().userCardList()) {
      if (card.Place_idx() >= 6) continue;
      states.push_back(card.State());
      EXPECT_EQ(card.Init_hp() > 0, card.State() == 0) << card.Place_idx();
    }
    EXPECT_EQ(states, c.sent);
    EXPECT_EQ(after.money, kMoney - c.cost) << "the revives paid";
  }
}

TEST(FightTest, ACardDropThatFindsTheBagFullComesByMail) {
  GameServer server(TestOptions());
  Fighter f(server, {1391, 1391, 1391, 1391});
  Player p = *server.GetPlayer(f.id);
  p.bagCapacity = static_cast<int32_t>(p.cards.size());
  server.PutPlayer(p);
  for (int32_t round = 1; round <= 3; ++round) ASSERT_EQ(f.Fight(round).id, static_cast<int32_t>(ID::SCBattleData));
  const Player fought = *server.GetPlayer(f.id);
  ASSERT_TRUE(fought.fight.won);
  const auto card = std::find_if(fought.fight.drops.begin(), fought.fight.drops.end(),
                                 [](const Player::Drop& d) { return d.type == 2; });
  ASSERT_NE(card, fought.fight.drops.end());
  msg::CSClearBattleData close;
  ASSERT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(f.client.Send(ID::CSClearBattleData, close)).Result(), 0);
  const Player after = *server.GetPlayer(f.id);
  EXPECT_EQ(after.cards.size(), p.cards.size());
  ASSERT_EQ(after.mails.size(), 1u);
  EXPECT_EQ(after.mails[0].type, GameRules::kMailSystem);
  EXPECT_EQ(after.mails[0].itemType, 3);
  EXPECT_EQ(after.mails[0].itemValue, card->value);
}

TEST(FightTest, AClosedStageLockedOrTooTiredIsRefused) {
  GameServer server(TestOptions());
  Fighter f(server, {1001});
  EXPECT_EQ(ServerTestClient::ErrorOf(f.Fight(1, 5)), 16);  // stage 5 is not open
  Player p = *server.GetPlayer(f.id);
  p.power = 0;
  p.powerTime = server.Now();
  server.PutPlayer(p);
  EXPECT_EQ(ServerTestClient::ErrorOf(f.Fight(1)), 46);
  EXPECT_EQ(server.GetPlayer(f.id)->fight.missionId, 0);
}

// What the copy data offers is what the server lets be fought: a normal stage it lists, and a
// stage of an activity chapter it lists as open (opening in 0 s) whose runs left, CopyLimit less
// the stage's count, are not 0 (the client's rule). Every stage of the tables is tried.
TEST(FightTest, TheStagesTheCopyDataOffersAreTheStagesThatCanBeFought) {
  GameServer server(TestOptions());
  const GameTables tables(TestOptions().tablesDir);
  Fighter f(server, {1391, 1391, 1391, 1391});
  const struct {
    const char* why;
    std::map<int32_t, int32_t> stages;   // stage -> times cleared
    std::map<int32_t, int32_t> answers;  // stage -> error, -1 fought
  } cases[] = {
      {"a new account", {{1, 0}}, {{1, -1}, {2, 16}, {11, -1}, {12, -1}, {13, 16}}},
      {"runs used up and past the limit",
       {{1, 1}, {2, 0}, {11, 5}, {12, 7}},
       {{2, -1}, {3, 16}, {11, Refusal::kNoRunsLeft}, {12, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Player p = *server.GetPlayer(f.id);
    p.stages = c.stages;
    p.power = 10000;
    server.PutPlayer(p);
    const msg::PBUserCopyData copy = f.client.UserData().CopyData();
    std::set<int32_t> offered;
    for (const auto& stage : copy.normalCopyList()) offered.insert(stage.BattleId());
    for (const auto& chapter : copy.activityCopyList()) {
      if (chapter.Start_rest_time() != 0) continue;
      for (const auto& stage : chapter.subcopysList())
        if (tables.Copydetail().Find(stage.BattleId())->get_CopyLimit() - stage.Count() != 0)
          offered.insert(stage.BattleId());
    }
    for (const int32_t stage : GameTables::Ids(tables.Copydetail())) {
      const auto reply = f.Fight(1, stage);
      EXPECT_EQ(reply.id == static_cast<int32_t>(ID::SCBattleData), offered.count(stage) == 1) << "stage " << stage;
      const auto answer = c.answers.find(stage);
      if (answer != c.answers.end()) {
        EXPECT_EQ(ServerTestClient::ErrorOf(reply), answer->second) << "stage " << stage;
      }
    }
  }
  // An activity stage's clears count toward its runs and stay out of the normal stages.
  Player p = *server.GetPlayer(f.id);
  p.stages = {{1, 1}, {11, 4}};
  server.PutPlayer(p);
  for (int32_t round = 1; round <= 3; ++round) ASSERT_EQ(f.Fight(round, 11).id, static_cast<int32_t>(ID::SCBattleData));
  msg::CSClearBattleData close;
  ASSERT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(f.client.Send(ID::CSClearBattleData, close)).Result(), 0);
  EXPECT_EQ(server.GetPlayer(f.id)->stages.at(11), 5);
  const msg::PBUserCopyData copy = f.client.UserData().CopyData();
  for (const auto& stage : copy.normalCopyList()) EXPECT_NE(stage.BattleId(), 11);
  EXPECT_EQ(ServerTestClient::ErrorOf(f.Fight(1, 11)), Refusal::kNoRunsLeft);
}

TEST(FightTest, ARankedFightAgainstAnotherAccountMovesTheScore) {
  GameServer server(TestOptions());
  Fighter strong(server, {1391, 1391, 1391});
  Fighter weak(server, {1001});
  msg::CSAskPVPList ask;
  ask.SetHeroGuid(static_cast<int32_t>(strong.id));
  const auto list = ServerTestClient::Parse<msg::SCAskPVPList>(strong.client.Send(ID::CSAskPVPList, ask));
  // Both at score 0: the lower account id ranks first; the player's own entry is listed too.
  ASSERT_EQ(list.userInfoCount(), 2);
  EXPECT_EQ(list.userInfoList()[0].NGuid(), strong.id);
  EXPECT_EQ(list.userInfoList()[0].NRank(), 1);
  EXPECT_EQ(list.userInfoList()[1].NGuid(), weak.id);
  EXPECT_EQ(list.userInfoList()[1].NRank(), 2);
  EXPECT_EQ(list.userInfoList()[1].NTempleID(), 1001);

  msg::CSPVPBattleData fight;
  fight.SetGuid(weak.id);
  fight.SetRound(3);
  for (const auto& card : strong.Cards()) fight.AddInfo(card);
  const auto reply = ServerTestClient::Parse<msg::SCPVPBattleData>(strong.client.Send(ID::CSPVPBattleData, fight));
  EXPECT_EQ(reply.Battle().Win_idx(), 0);
  EXPECT_EQ(server.GetPlayer(strong.id)->pvpScore, 20);
  EXPECT_EQ(server.GetPlayer(strong.id)->pvpLeft, 9);
  // The battle scene closes a ranked fight as it closes a stage: nothing is open, nothing changes.
  const int32_t money = server.GetPlayer(strong.id)->money;
  EXPECT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(
                strong.client.Send(ID::CSClearBattleData, msg::CSClearBattleData{}))
                .Result(),
            0);
  EXPECT_EQ(server.GetPlayer(strong.id)->money, money);
  EXPECT_EQ(server.GetPlayer(strong.id)->pvpScore, 20);
  msg::CSAskScoreShopFresh score;
  score.SetGuid(static_cast<int32_t>(strong.id));
  EXPECT_EQ(
      ServerTestClient::Parse<msg::SCAskScoreShopFresh>(strong.client.Send(ID::CSAskScoreShopFresh, score)).NScore(),
      20);
}

// The checked-in tutorial fight is the one the log builder makes (rebuild it with
// guide_battle_writer after a change to the fight rules or the sample tables), and it is won.
TEST(GuideBattleTest, CheckedInFileIsTheBuildersWonFight) {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  const std::string root = source ? source : ".";
  const msg::SCBattleData built = GuideBattle::Build(GameTables(root + "/resources/tables"));
  std::ifstream in(root + "/resources/guide/GuideBattle.bytes", std::ios::binary);
  const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(stored, built.ToByteArray());
  EXPECT_EQ(built.Battle().Win_idx(), 0);
  EXPECT_GE(built.Battle().roundsList().size(), 2u);
  EXPECT_EQ(built.Battle().userCardList().size(), 5u);
}

}  // namespace
