// A stage goes on as it began: its sides are recorded at its start and every later fight is
// checked against them, a fight asked for again gets the reply it had, and a side the fight rule
// does not allow is refused before anything is stored.
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "PlayerFile.h"
#include "ServerTestClient.h"

namespace {

using ID = msg::MessageID;
using Reply = ServerTestClient::Reply;

constexpr int32_t kStrongLevel = 40;
constexpr int32_t kLessonStage = 2;  // the tutorial's second stage, fought beside strangers
constexpr int32_t kBeforeLesson = 103;

msg::BattleCard Placed(int64_t guid, int32_t place, bool borrowed = false) {
  msg::BattleCard card;
  card.SetCardguid(static_cast<uint64_t>(guid));
  card.SetPlace_idx(place);
  card.SetState(0);
  card.SetIsfriend(borrowed ? 1 : 0);
  return card;
}

// An account on its own connection: its team of the given templates, a card outside the team,
// every stage of the sample chapters open and stamina to fight them.
class Account {
 public:
  Account(GameServer& server, const std::vector<int32_t>& templates, int32_t step = 900)
      : client(server), server_(server) {
    Player p = server.NewPlayer();
    p.name = "A" + std::to_string(p.accountId);
    p.finishStep = step;
    for (const int32_t t : templates) p.team.push_back(p.AddCard(t));
    spare = p.AddCard(templates.front());
    for (Player::Card& card : p.cards) card.level = 10;
    for (const int32_t stage : {1, 2, 3}) p.stages[stage] = 0;
    p.power = 100;
    p.money = 10000;
    p.bagCapacity = 50;
    team = p.team;
    id = server.PutPlayer(p);
    client.Login(std::to_string(id));
  }

  // The team on positions 0 on, and the lent card after it.
  std::vector<msg::BattleCard> Side(int64_t lent = 0) const {
    std::vector<msg::BattleCard> side;
    for (size_t i = 0; i < team.size(); ++i) side.push_back(Placed(team[i], static_cast<int32_t>(i)));
    if (lent != 0) side.push_back(Placed(lent, static_cast<int32_t>(team.size()), true));
    return side;
  }
  msg::CSBattleData Ask(int32_t stage, int32_t round, const std::vector<msg::BattleCard>& side,
                        int64_t assist = 0) const {
    msg::CSBattleData ask;
    ask.SetMissionID(stage);
    ask.SetRound(round);
    ask.SetFriendguid(static_cast<uint64_t>(assist));
    ask.SetCost_money(0);
    for (const auto& card : side) ask.AddInfo(card);
    return ask;
  }
  Reply Fight(int32_t stage, int32_t round, const std::vector<msg::BattleCard>& side, int64_t assist = 0) {
    return client.Send(ID::CSBattleData, Ask(stage, round, side, assist));
  }
  Reply Ranked(int64_t opponent, const std::vector<msg::BattleCard>& side) {
    msg::CSPVPBattleData ask;
    ask.SetGuid(opponent);
    ask.SetRound(3);
    for (const auto& card : side) ask.AddInfo(card);
    return client.Send(ID::CSPVPBattleData, ask);
  }
  Reply ChangeTeam(const std::vector<int64_t>& cards) {
    msg::CSChangeMember change;
    for (size_t slot = 0; slot < 5; ++slot) change.AddCardguidList(slot < cards.size() ? cards[slot] : -1);
    return client.Send(ID::CSChangeMember, change);
  }
  int32_t Close() {
    msg::CSClearBattleData close;
    close.SetCopyDetial(1);
    return ServerTestClient::Parse<msg::SCClearBattleData>(client.Send(ID::CSClearBattleData, close)).Result();
  }
  Player Me() const { return *server_.GetPlayer(id); }
  void Edit(const std::function<void(Player&)>& change) {
    Player p = Me();
    change(p);
    server_.PutPlayer(p);
  }

  ServerTestClient client;
  std::vector<int64_t> team;
  int64_t spare = 0;
  int64_t id = 0;

 private:
  GameServer& server_;
};

// A lender whose leader wins every fight of a stage beside any team.
int64_t StrongLeader(Account& lender) {
  lender.Edit([](Player& p) { p.FindCard(p.team.front())->level = kStrongLevel; });
  return lender.team.front();
}

msg::DataBattle BattleOf(const Reply& reply) { return ServerTestClient::Parse<msg::SCBattleData>(reply).Battle(); }

// The hit points the borrowed card starts the fight with (0: it is not in the log).
int32_t LentHp(const msg::DataBattle& battle) {
  for (const auto& card : battle.userCardList())
    if (card.Isfriend() == 1) return card.Init_hp();
  return 0;
}

// What a refusal must leave as it was.
struct Held {
  int32_t power, money, pvpLeft, pvpScore, round, missionId;
  std::vector<uint8_t> log;
  bool operator==(const Held&) const = default;
};
Held HeldOf(const Player& p) {
  return {p.power, p.money, p.pvpLeft, p.pvpScore, p.fight.round, p.fight.missionId, p.fight.log};
}

TEST(OpenStageTest, ALendersTeamChangedMidStageLeavesTheStageAsItBegan) {
  struct Case {
    const char* name;
    int32_t step;
    int32_t stage;
    int32_t stepAfter;
  };
  for (const Case& c : {Case{"a stage after the tutorial", 900, 1, 900},
                        Case{"the tutorial's stage beside a stranger", kBeforeLesson, kLessonStage, 104}}) {
    SCOPED_TRACE(c.name);
    GameServer server(TestOptions());
    Account lender(server, {1391, 1004});
    const int64_t lent = StrongLeader(lender);
    Account player(server, {1391, 1391, 1391}, c.step);
    const Reply first = player.Fight(c.stage, 1, player.Side(lent), lender.id);
    ASSERT_EQ(first.id, static_cast<int32_t>(ID::SCBattleData));
    const int32_t hp = LentHp(BattleOf(first));
    ASSERT_GT(hp, 0);

    // One normal press of the lender's: another leader. The lent card grows weaker too.
    ASSERT_EQ(ServerTestClient::Parse<msg::SCChangeMember>(lender.ChangeTeam({lender.team.back()})).Issuccess(), 1);
    lender.Edit([&](Player& p) { p.FindCard(lent)->level = 1; });
    for (const int32_t round : {2, 3}) {
      SCOPED_TRACE(round);
      const Reply next = player.Fight(c.stage, round, player.Side(lent), lender.id);
      ASSERT_EQ(next.id, static_cast<int32_t>(ID::SCBattleData)) << "refused " << ServerTestClient::ErrorOf(next);
      const msg::DataBattle battle = BattleOf(next);
      EXPECT_EQ(LentHp(battle), hp) << "the lent card fights as it was lent";
      EXPECT_EQ(static_cast<int64_t>(battle.Friendguid()), lender.id);
      EXPECT_EQ(battle.Win_idx(), 0);
    }
    ASSERT_EQ(player.Close(), 0);
    EXPECT_EQ(player.Me().stages.at(c.stage), 1);
    EXPECT_EQ(player.Me().finishStep, c.stepAfter);
  }
}

// The reply of a fight goes missing three ways: lost on its way back (the fight asked again
// after it), late (asked again on a second connection while the first reply is held back) and
// cut short. The fight asked again gets the reply the server gave, and the stage ends as it does
// when each fight is asked once: the same logs, stamina charged once, the same account after the
// close.
TEST(OpenStageTest, EachFightAskedAgainGetsTheReplyItHadAndTheStageEndsAsAskedOnce) {
  enum class Way { Once, Lost, Late, Cut };
  struct Outcome {
    std::vector<std::vector<uint8_t>> logs;
    Player after;
  };
  const auto play = [](Way way) {
    GameServer server(TestOptions());
    Account lender(server, {1391});
    const int64_t lent = StrongLeader(lender);
    Account player(server, {1391, 1391, 1391});
    const int32_t power = player.Me().power;
    Outcome outcome;
    for (int32_t round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      const msg::CSBattleData ask = player.Ask(1, round, player.Side(lent), lender.id);
      Reply first;
      Reply again;
      if (way == Way::Late) {
        server.SetFault(static_cast<int32_t>(ID::CSBattleData), Fault::Delay(60000).Times(1));
        ServerTestClient other(server);
        other.session = player.client.session;
        std::thread held([&] { first = other.Send(ID::CSBattleData, ask); });
        // The first request has run once the account is at its fight.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player.Me().fight.round != round && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        again = player.client.Send(ID::CSBattleData, ask);
        server.ClearFault(static_cast<int32_t>(ID::CSBattleData));
        held.join();
      } else {
        if (way == Way::Cut) server.SetFault(static_cast<int32_t>(ID::CSBattleData), Fault::Cut().Times(1));
        first = player.client.Send(ID::CSBattleData, ask);
        if (way != Way::Once) again = player.client.Send(ID::CSBattleData, ask);
      }
      const Reply& used = way == Way::Once ? first : again;
      EXPECT_EQ(used.id, static_cast<int32_t>(ID::SCBattleData)) << "refused " << ServerTestClient::ErrorOf(used);
      const auto reply = ServerTestClient::Parse<msg::SCBattleData>(used);
      EXPECT_EQ(reply.Battle().ToByteArray(), player.Me().fight.log) << "the kept log";
      if (way == Way::Lost || way == Way::Late) {
        const auto gave = ServerTestClient::Parse<msg::SCBattleData>(first);
        EXPECT_EQ(gave.Battle().ToByteArray(), reply.Battle().ToByteArray());
        EXPECT_EQ(gave.BagData().ToByteArray(), reply.BagData().ToByteArray());
        EXPECT_EQ(gave.CopyData().ToByteArray(), reply.CopyData().ToByteArray());
        EXPECT_EQ(gave.BaseData().Power(), reply.BaseData().Power());
      }
      EXPECT_EQ(player.Me().power, power - 4) << "stage 1's stamina, charged at its start only";
      outcome.logs.push_back(reply.Battle().ToByteArray());
    }
    EXPECT_EQ(player.Close(), 0);
    outcome.after = player.Me();
    return outcome;
  };
  const Outcome once = play(Way::Once);
  ASSERT_EQ(once.logs.size(), 3u);
  for (const auto& [name, way] : {std::pair{"lost", Way::Lost}, std::pair{"late", Way::Late}, {"cut", Way::Cut}}) {
    SCOPED_TRACE(name);
    const Outcome twice = play(way);
    EXPECT_EQ(twice.logs, once.logs);
    EXPECT_EQ(twice.after.power, once.after.power);
    EXPECT_EQ(twice.after.money, once.after.money);
    EXPECT_EQ(twice.after.exp, once.after.exp);
    EXPECT_EQ(twice.after.level, once.after.level);
    EXPECT_EQ(twice.after.stages, once.after.stages);
    EXPECT_EQ(twice.after.cards.size(), once.after.cards.size());
    EXPECT_EQ(twice.after.friendPoint, once.after.friendPoint);
  }
}

// Fights asked for out of the open stage's order: refused, and the stage stays where it was.
TEST(OpenStageTest, AFightOutOfTheOpenStagesOrderIsRefusedAndChangesNothing) {
  struct Case {
    const char* why;
    int32_t played;  // fights of stage 1 fought before
    bool lost;       // the last of them lost
    int32_t stage;
    int32_t round;
    int32_t code;
  };
  const Case cases[] = {
      {"the fight after the next", 1, false, 1, 3, Refusal::kRoundNotOpen},
      {"a fight behind the open one", 3, false, 1, 2, Refusal::kRoundNotOpen},
      {"past the stage's fights", 3, false, 1, 4, Refusal::kRoundNotOpen},
      {"fight 0", 1, false, 1, 0, Refusal::kRoundNotOpen},
      {"a negative fight", 2, false, 1, -1, Refusal::kRoundNotOpen},
      {"the fight after a lost one", 1, true, 1, 2, Refusal::kFightEnded},
      {"another stage's next fight", 1, false, 2, 2, Refusal::kFightEnded},
      {"a next fight without an open stage", 0, false, 1, 2, Refusal::kFightEnded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    GameServer server(TestOptions());
    Account player(server, {1391, 1391, 1391});
    if (c.lost)
      for (const int64_t card : player.team) server.MakeFeeble(card);
    for (int32_t round = 1; round <= c.played; ++round)
      ASSERT_EQ(player.Fight(1, round, player.Side()).id, static_cast<int32_t>(ID::SCBattleData));
    ASSERT_EQ(player.Me().fight.won, !c.lost && c.played > 0);
    const Held before = HeldOf(player.Me());
    EXPECT_EQ(ServerTestClient::ErrorOf(player.Fight(c.stage, c.round, player.Side())), c.code);
    EXPECT_TRUE(HeldOf(player.Me()) == before);
  }
}

// Sides a modified client could send: each is refused with its code before anything changes.
TEST(OpenStageTest, ForgedSidesAreRefusedWithTheirCodesBeforeAnythingIsStored) {
  GameServer server(TestOptions());
  Account lender(server, {1391, 1004});
  Account rival(server, {1001});
  Account player(server, {1391, 1391, 1391});
  const int64_t lent = lender.team.front();
  const int64_t lenderOther = lender.team.back();
  const int64_t a = player.team[0], b = player.team[1], c = player.team[2];
  const std::vector<msg::BattleCard> flood(40000, Placed(a, 0));
  const auto seven = [&] {
    std::vector<msg::BattleCard> side = player.Side(lent);
    for (int32_t place = 4; side.size() < 7; ++place) side.push_back(Placed(player.spare, place));
    return side;
  };
  struct Case {
    const char* why;
    std::vector<msg::BattleCard> side;
    int64_t assist;
  };
  const auto userData = [&] {
    msg::CSAskUserData ask;
    ask.SetIsNewUser(2);
    return player.client.Send(ID::CSAskUserData, ask).body.size();
  };
  const size_t dataBefore = userData();
  const auto expectRefused = [&](const Case& f, const std::function<Reply(const Case&)>& send) {
    SCOPED_TRACE(f.why);
    const Held before = HeldOf(player.Me());
    EXPECT_EQ(ServerTestClient::ErrorOf(send(f)), Refusal::kCardNotUsable);
    EXPECT_TRUE(HeldOf(player.Me()) == before);
  };

  const Case starts[] = {
      {"no card", {}, lender.id},
      {"one card at two positions", {Placed(a, 0), Placed(a, 1)}, lender.id},
      {"two cards on one position", {Placed(a, 0), Placed(b, 0)}, lender.id},
      {"a position past the own side", {Placed(a, 6)}, lender.id},
      {"a negative position", {Placed(a, -1)}, lender.id},
      {"a card of the bag outside the team", {Placed(a, 0), Placed(player.spare, 1)}, lender.id},
      {"another player's card as one's own", {Placed(a, 0), Placed(lenderOther, 1)}, lender.id},
      {"the lent card as one's own", {Placed(a, 0), Placed(lent, 1)}, lender.id},
      {"a borrowed card the lender did not lend", {Placed(a, 0), Placed(lenderOther, 1, true)}, lender.id},
      {"a borrowed card without a lender", {Placed(a, 0), Placed(lent, 1, true)}, 0},
      {"the lent card twice", {Placed(lent, 0, true), Placed(lent, 1, true)}, lender.id},
      {"seven cards", seven(), lender.id},
      {"the leader 40,000 times", flood, lender.id},
  };
  for (const Case& f : starts) expectRefused(f, [&](const Case& k) { return player.Fight(1, 1, k.side, k.assist); });
  EXPECT_EQ(userData(), dataBefore) << "no fight kept";

  // The stage begun with two of the team's cards and the lent one; the lender's leader changes.
  ASSERT_EQ(player.Fight(1, 1, {Placed(a, 0), Placed(b, 1), Placed(lent, 2, true)}, lender.id).id,
            static_cast<int32_t>(ID::SCBattleData));
  ASSERT_EQ(ServerTestClient::Parse<msg::SCChangeMember>(lender.ChangeTeam({lenderOther})).Issuccess(), 1);
  const Case later[] = {
      {"a team card the stage did not begin with", {Placed(a, 0), Placed(c, 1), Placed(lent, 2, true)}, lender.id},
      {"the lender's leader of now", {Placed(a, 0), Placed(b, 1), Placed(lenderOther, 2, true)}, lender.id},
      {"one card at two positions", {Placed(a, 0), Placed(a, 1), Placed(lent, 2, true)}, lender.id},
      {"the leader 40,000 times", flood, lender.id},
  };
  for (const Case& f : later) expectRefused(f, [&](const Case& k) { return player.Fight(1, 2, k.side, k.assist); });
  EXPECT_EQ(player.Fight(1, 2, {Placed(b, 0), Placed(a, 1), Placed(lent, 2, true)}, lender.id).id,
            static_cast<int32_t>(ID::SCBattleData))
      << "the cards it began with, moved";

  // Card ids are unique across accounts: only a file edited by hand puts one card in two teams.
  rival.Edit([&](Player& p) { p.team.push_back(a); });
  const Case ranked[] = {
      {"a borrowed card", {Placed(b, 0), Placed(lent, 1, true)}, 0},
      {"the opponent's card as one's own", {Placed(b, 0), Placed(rival.team.front(), 1)}, 0},
      {"the same card on both sides", {Placed(a, 0), Placed(b, 1)}, 0},
      {"one card at two positions", {Placed(b, 0), Placed(b, 1)}, 0},
      {"the leader 40,000 times", flood, 0},
  };
  for (const Case& f : ranked) expectRefused(f, [&](const Case& k) { return player.Ranked(rival.id, k.side); });
  EXPECT_EQ(player.Ranked(rival.id, {Placed(b, 0), Placed(c, 1)}).id, static_cast<int32_t>(ID::SCPVPBattleData));
}

// A player file of an older server has no record of its open stage's sides: it reads, and the
// stage's next fight takes them from its last log, the lent card from the lender's bag.
TEST(OpenStageTest, AStageAnOlderServerBeganGoesOnFromItsLog) {
  GameServer server(TestOptions());
  Account lender(server, {1391, 1004});
  const int64_t lent = StrongLeader(lender);
  Account player(server, {1391, 1391, 1391});
  ASSERT_EQ(player.Fight(1, 1, player.Side(lent), lender.id).id, static_cast<int32_t>(ID::SCBattleData));
  const Player recorded = player.Me();
  ASSERT_EQ(recorded.fight.side.size(), 3u);
  ASSERT_EQ(recorded.fight.lent.id, lent);

  Json::Value file;
  std::istringstream text(PlayerFile::ToText(recorded));
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &file, nullptr));
  file["fight"].removeMember("side");
  file["fight"].removeMember("lent");
  std::string error;
  const auto old = PlayerFile::FromText(Json::writeString(Json::StreamWriterBuilder(), file), error);
  ASSERT_TRUE(old) << error;
  EXPECT_TRUE(old->fight.side.empty());
  EXPECT_EQ(old->fight.lent.id, 0);
  EXPECT_EQ(old->fight.log, recorded.fight.log);
  server.PutPlayer(*old);

  ASSERT_EQ(ServerTestClient::Parse<msg::SCChangeMember>(lender.ChangeTeam({lender.team.back()})).Issuccess(), 1);
  EXPECT_EQ(player.Fight(1, 2, player.Side(lent), lender.id).id, static_cast<int32_t>(ID::SCBattleData));
  const Player after = player.Me();
  ASSERT_EQ(after.fight.side.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after.fight.side[i].id, recorded.fight.side[i].id);
  EXPECT_EQ(after.fight.lent.id, lent);
  EXPECT_EQ(PlayerFile::ToText(*PlayerFile::FromText(PlayerFile::ToText(after), error)), PlayerFile::ToText(after));
}

}  // namespace
