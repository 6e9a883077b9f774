#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "GameRules.h"
#include "Refusal.h"
#include "ServerTestClient.h"
#include "base/Ranges.h"

namespace {

using ID = msg::MessageID;
using base::Ranges;

constexpr int32_t kTop = Ranges::kInt32Max;

template <class T>
std::string BodyOf(const T& request) {
  const std::vector<uint8_t> bytes = request.ToByteArray();
  return std::string(bytes.begin(), bytes.end());
}

// One account, logged in, with a card to sell outside its team, a system mail of money and one
// of diamonds, and the tasks the sample tables hold.
class TotalsTest : public ::testing::Test {
 protected:
  TotalsTest() : server(TestOptions()), client(server) {
    Player p = server.NewPlayer();
    p.name = "Tess";
    p.finishStep = 900;
    p.team = {p.AddCard(1001)};
    spare = p.AddCard(1001);
    p.FindCard(spare)->level = 5;
    p.mails.push_back({kMoneyMail, GameRules::kMailSystem, 0, "", 0, "gold", 0, GameRules::kMailGoodsMoney, 100,
                       GameRules::kMailUnread});
    p.mails.push_back({kDiamondMail, GameRules::kMailSystem, 0, "", 0, "gems", 0, GameRules::kMailGoodsDiamonds, 100,
                       GameRules::kMailUnread});
    id = server.PutPlayer(p);
    client.Login(std::to_string(id));
  }

  // What the spare card sells for, from a sale by another account.
  int32_t SparePrice() {
    Player p = server.NewPlayer();
    p.money = 0;
    p.team = {p.AddCard(1001)};
    const int64_t card = p.AddCard(1001);
    p.FindCard(card)->level = 5;
    const int64_t other = server.PutPlayer(p);
    ServerTestClient seller(server);
    seller.Login(std::to_string(other));
    msg::CSSellCard sale;
    sale.AddCard_guid(card);
    return ServerTestClient::Parse<msg::SCSellCard>(seller.Send(ID::CSSellCard, sale)).New_money();
  }

  void Edit(const std::function<void(Player&)>& edit) {
    Player p = *server.GetPlayer(id);
    edit(p);
    server.PutPlayer(p);
  }

  static constexpr int64_t kMoneyMail = 7;
  static constexpr int64_t kDiamondMail = 8;
  GameServer server;
  ServerTestClient client;
  int64_t id = 0;
  int64_t spare = 0;
};

// A sale, a system mail's goods, a task's reward and the ranked shop's goods that would take a
// total past the top of its range are refused with the code the client shows, and nothing of
// the request is done; one that brings the total exactly to the top is done.
TEST_F(TotalsTest, WhatWouldPassTheTopOfATotalIsRefusedWithItsCodeAndChangesNothing) {
  struct Case {
    const char* name;
    int32_t amount;                          // what the request gives
    std::function<int32_t&(Player&)> total;  // the total it raises
    std::function<void(Player&)> given;      // what else the request needs
    ID request;
    std::string body;
    int32_t refusal;
    std::function<bool(const Player&)> undone;  // what a refused request left as it was
  };
  const auto item = [](int32_t itemId) { return [itemId](Player& p) -> int32_t& { return p.items[itemId]; }; };
  const auto money = [](Player& p) -> int32_t& { return p.money; };
  const auto diamonds = [](Player& p) -> int32_t& { return p.dollar; };
  const auto nothing = [](Player&) {};
  const auto task = [](int32_t templateId) {
    return [templateId](Player& p) {
      p.tasks.clear();
      p.tasks.push_back({templateId, 0, GameRules::kTaskClaimable});
      p.level = 5;
    };
  };
  const auto taskOpen = [](int32_t templateId) {
    return [templateId](const Player& p) {
      for (const auto& t : p.tasks)
        if (t.templateId == templateId) return t.state == GameRules::kTaskClaimable;
      return false;
    };
  };
  const auto mailOpen = [](int64_t mailId) {
    return [mailId](const Player& p) {
      for (const auto& m : p.mails)
        if (m.id == mailId) return m.state != GameRules::kMailTaken;
      return false;
    };
  };
  const auto shop = [this](int32_t row) {
    msg::CSPVPShop buy;
    buy.SetPlayer_guid(static_cast<int32_t>(id));
    buy.SetType(row);
    return BodyOf(buy);
  };
  const auto scored = [](Player& p) { p.pvpScore = 1000; };
  const auto scoreKept = [](const Player& p) { return p.pvpScore == 1000; };
  msg::CSSellCard sale;
  sale.AddCard_guid(spare);
  msg::CSMailSystem moneyMail;
  moneyMail.SetMail_id(kMoneyMail);
  msg::CSMailSystem diamondMail;
  diamondMail.SetMail_id(kDiamondMail);
  // Quest 1 pays 1000 gold, quest 2 20 diamonds, quest 4 two attack trainings; PvpShop row 2
  // holds 20 diamonds for 300 points, row 3 five attack trainings for 500.
  const auto quest = [this](int32_t templateId) {
    msg::CSFinishTask finish;
    finish.SetPlayer_guid(id);
    finish.SetTemplet_id(templateId);
    return BodyOf(finish);
  };
  const int64_t card = spare;
  const Case cases[] = {
      {"a sale", SparePrice(), money, nothing, ID::CSSellCard, BodyOf(sale), Refusal::kMoneyAtMost,
       [card](const Player& p) { return p.FindCard(card) != nullptr; }},
      {"a mail of money", 100, money, nothing, ID::CSMailSystem, BodyOf(moneyMail), Refusal::kMoneyAtMost,
       mailOpen(kMoneyMail)},
      {"a mail of diamonds", 100, diamonds, nothing, ID::CSMailSystem, BodyOf(diamondMail), Refusal::kDiamondsAtMost,
       mailOpen(kDiamondMail)},
      {"a task paying gold", 1000, money, task(1), ID::CSFinishTask, quest(1), Refusal::kMoneyAtMost, taskOpen(1)},
      {"a task paying diamonds", 20, diamonds, task(2), ID::CSFinishTask, quest(2), Refusal::kDiamondsAtMost,
       taskOpen(2)},
      {"a task paying trainings", 2, item(GameRules::kAttackItem), task(4), ID::CSFinishTask, quest(4),
       Refusal::kHoldingAtMost, taskOpen(4)},
      {"the ranked shop's diamonds", 20, diamonds, scored, ID::CSPVPShop, shop(2), Refusal::kDiamondsAtMost, scoreKept},
      {"the ranked shop's trainings", 5, item(GameRules::kAttackItem), scored, ID::CSPVPShop, shop(3),
       Refusal::kHoldingAtMost, scoreKept},
  };
  const Player start = *server.GetPlayer(id);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.amount, 0);
    for (const int32_t past : {1, 0}) {
      SCOPED_TRACE(past ? "one past the top" : "to the top");
      server.PutPlayer(start);
      const int32_t held = kTop - c.amount + past;
      Edit([&](Player& p) {
        c.given(p);
        c.total(p) = held;
      });
      const auto reply = client.SendRaw(static_cast<int32_t>(c.request), c.body);
      Player after = *server.GetPlayer(id);
      if (past) {
        EXPECT_EQ(ServerTestClient::ErrorOf(reply), c.refusal);
        EXPECT_EQ(c.total(after), held);
        EXPECT_TRUE(c.undone(after));
      } else {
        EXPECT_EQ(ServerTestClient::ErrorOf(reply), -1);
        EXPECT_EQ(c.total(after), kTop);
      }
    }
  }
}

// A stage's pay at its close stops at the top of the money and the held items, so that the
// stage always closes, cleared.
TEST_F(TotalsTest, AStagesPayPastTheTopStopsThereAndTheStageCloses) {
  // A team that wins stage 1.
  Edit([](Player& p) {
    p.team.clear();
    for (int i = 0; i < 4; ++i) p.team.push_back(p.AddCard(1391));
    for (const int64_t card : p.team) p.FindCard(card)->level = 10;
  });
  const Player before = *server.GetPlayer(id);
  for (int32_t round = 1; round <= 3; ++round) {
    msg::CSBattleData ask;
    ask.SetMissionID(1);
    ask.SetRound(round);
    ask.SetFriendguid(0);
    for (size_t place = 0; place < before.team.size(); ++place) {
      msg::BattleCard fighter;
      fighter.SetCardguid(static_cast<uint64_t>(before.team[place]));
      fighter.SetPlace_idx(static_cast<int32_t>(place));
      fighter.SetState(0);
      ask.AddInfo(fighter);
    }
    ASSERT_EQ(client.Send(ID::CSBattleData, ask).id, static_cast<int32_t>(ID::SCBattleData)) << round;
  }
  Player fought = *server.GetPlayer(id);
  ASSERT_TRUE(fought.fight.won);
  ASSERT_GT(fought.fight.money, 0);
  fought.money = kTop - fought.fight.money + 1;
  fought.exp = kTop;
  // Every item the stage drops (drop type 3) already held to the top.
  for (const auto& drop : fought.fight.drops)
    if (drop.type == 3) fought.items[drop.value] = kTop;
  server.PutPlayer(fought);
  msg::CSClearBattleData close;
  close.SetCopyDetial(1);
  const auto reply = client.Send(ID::CSClearBattleData, close);
  ASSERT_EQ(reply.id, static_cast<int32_t>(ID::SCClearBattleData));
  EXPECT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(reply).Result(), 0);
  const Player after = *server.GetPlayer(id);
  EXPECT_EQ(after.money, kTop);
  EXPECT_TRUE(Ranges::kExperience.Holds(after.exp));
  EXPECT_TRUE(Ranges::kPlayerLevel.Holds(after.level));
  for (const auto& [itemId, count] : after.items) EXPECT_TRUE(Ranges::kCount.Holds(count)) << itemId;
  EXPECT_EQ(after.stages.at(1), 1);
  EXPECT_EQ(after.fight.missionId, 0);
}

// A player put (or read from its file at start) with values outside their ranges is stored
// with each brought to the range's nearest end, each named in a warning.
TEST_F(TotalsTest, APlayerHoldingValuesOutsideTheirRangesIsBroughtWithinThemWithAWarning) {
  Player p = *server.GetPlayer(id);
  p.money = -5;
  p.dollar = Ranges::kInt32Min;
  p.level = 5000;
  p.items[GameRules::kAttackItem] = -1;
  Player::Card& card = *p.FindCard(spare);
  card.level = kTop;
  card.hpTimes = -1000;
  testing::internal::CaptureStderr();
  server.PutPlayer(p);
  const std::string warnings = testing::internal::GetCapturedStderr();
  const Player stored = *server.GetPlayer(id);
  EXPECT_EQ(stored.money, 0);
  EXPECT_EQ(stored.dollar, 0);
  EXPECT_EQ(stored.level, Ranges::kPlayerLevel.max);
  EXPECT_EQ(stored.items.at(GameRules::kAttackItem), 0);
  EXPECT_EQ(stored.FindCard(spare)->hpTimes, 0);
  const int32_t maxLevel = stored.FindCard(spare)->level;
  EXPECT_GE(maxLevel, 1);
  EXPECT_LT(maxLevel, Ranges::kCardLevel.max) << "card 1001's MaxLevel bounds it";
  const std::string who = "gameserver: warning: player " + std::to_string(id) + "'s ";
  for (const std::string& line :
       {who + "money -5 is outside 0 to 2147483647; it is now 0", who + "level 5000 is outside 1 to 999; it is now 999",
        who + "card " + std::to_string(spare) + "'s level 2147483647 is outside 1 to " + std::to_string(maxLevel),
        who + "item 10000's count -1 is outside", who + "card " + std::to_string(spare) + "'s hit point trainings"})
    EXPECT_NE(warnings.find(line), std::string::npos) << line << "\n" << warnings;
}

}  // namespace
