// The draw requests (20072 and the free draw 20093) against the server's own checks: a refused
// draw answers an error code that the client shows as a pop-up and leaves the account as it
// was; a draw pays its price, adds the drawn cards and answers them with the new balances.
#include <gtest/gtest.h>

#include "ServerTestClient.h"

namespace {

using ID = msg::MessageID;

constexpr int32_t kFriendDraw = 0;
constexpr int32_t kDiamondDraw = 1;
constexpr int32_t kLuckyDraw = 2;

class GambleTest : public ::testing::Test {
 protected:
  // A player of two cards with room for `room` more, 300 friendship points, 2500 diamonds and
  // the lucky points given; the free draw is due.
  void Enter(int32_t room, int32_t lucky = 0) {
    Player p = server.NewPlayer();
    p.finishStep = 900;
    p.team = {p.AddCard(1001)};
    p.AddCard(1002);
    p.bagCapacity = static_cast<int32_t>(p.cards.size()) + room;
    p.friendPoint = 300;
    p.dollar = 2500;
    p.luckyPoint = lucky;
    p.freeDrawTime = 0;
    id = server.PutPlayer(p);
    client.Login(std::to_string(id));
  }
  ServerTestClient::Reply Gamble(int32_t kind, int32_t times) {
    msg::CSGamble gamble;
    gamble.SetType(kind);
    gamble.SetTimes(times);
    return client.Send(ID::CSGamble, gamble);
  }
  Player Me() { return *server.GetPlayer(id); }

  GameServer server{TestOptions()};
  ServerTestClient client{server};
  int64_t id = 0;
};

TEST_F(GambleTest, ADrawPaysItsPriceAndAddsTheDrawnCards) {
  const struct {
    const char* why;
    int32_t kind, times, lucky;
    size_t drawn;
    int32_t friendPoint, dollar, luckyAfter;
  } cases[] = {
      {"one for friendship points", kFriendDraw, 1, 0, 1, 100, 2500, 0},
      {"one for diamonds", kDiamondDraw, 1, 0, 1, 300, 2220, 10},
      {"ten for all the diamonds, lucky points capped", kDiamondDraw, 10, 95, 10, 300, 0, 100},
      {"the lucky draw spends the lucky points only", kLuckyDraw, 1, 100, 1, 300, 2500, 0},
      {"the lucky draw is one card, also when ten are asked", kLuckyDraw, 10, 100, 1, 300, 2500, 0},
  };
  for (const auto& c : cases) {
    Enter(10, c.lucky);
    const auto reply = Gamble(c.kind, c.times);
    ASSERT_EQ(reply.id, static_cast<int32_t>(ID::SCGambleRet)) << c.why;
    const auto ret = ServerTestClient::Parse<msg::SCGambleRet>(reply);
    ASSERT_EQ(static_cast<size_t>(ret.templateIDCount()), c.drawn) << c.why;
    const Player me = Me();
    ASSERT_EQ(me.cards.size(), 2 + c.drawn) << c.why;
    for (size_t i = 0; i < c.drawn; ++i) EXPECT_EQ(me.cards[2 + i].templateId, ret.templateIDList()[i]) << c.why;
    EXPECT_EQ(me.friendPoint, c.friendPoint) << c.why;
    EXPECT_EQ(me.dollar, c.dollar) << c.why;
    EXPECT_EQ(me.luckyPoint, c.luckyAfter) << c.why;
    EXPECT_EQ(ret.BaseData().Dollar(), c.dollar) << c.why;
    EXPECT_EQ(ret.BaseData().LuckyPoint(), c.luckyAfter) << c.why;
    EXPECT_EQ(ret.BagData().cardInfoList().size(), 2 + c.drawn) << c.why;
  }
}

TEST_F(GambleTest, ARefusedDrawAnswersItsErrorAndChangesNothing) {
  const struct {
    const char* why;
    int32_t room, lucky, kind, times, error;
  } cases[] = {
      {"a full bag", 0, 0, kDiamondDraw, 1, 37},
      {"room for nine of ten: short of room, not full", 9, 0, kDiamondDraw, 10, Refusal::kBagRoomShort},
      {"room for one of ten for friendship points", 1, 0, kFriendDraw, 10, Refusal::kBagRoomShort},
      {"a full bag also for the lucky draw", 0, 100, kLuckyDraw, 1, 37},
      {"friendship points short of ten", 20, 0, kFriendDraw, 10, 27},
      {"lucky points short by one", 5, 99, kLuckyDraw, 1, 21},
      {"neither one nor ten", 10, 0, kDiamondDraw, 5, 21},
      {"an unknown kind", 10, 0, 3, 1, 21},
  };
  for (const auto& c : cases) {
    Enter(c.room, c.lucky);
    const Player before = Me();
    EXPECT_EQ(ServerTestClient::ErrorOf(Gamble(c.kind, c.times)), c.error) << c.why;
    const Player after = Me();
    EXPECT_EQ(after.cards.size(), before.cards.size()) << c.why;
    EXPECT_EQ(after.friendPoint, before.friendPoint) << c.why;
    EXPECT_EQ(after.dollar, before.dollar) << c.why;
    EXPECT_EQ(after.luckyPoint, before.luckyPoint) << c.why;
  }
  // Diamonds short of one draw.
  Enter(5);
  Player poor = Me();
  poor.dollar = 279;
  server.PutPlayer(poor);
  EXPECT_EQ(ServerTestClient::ErrorOf(Gamble(kDiamondDraw, 1)), 28);
  EXPECT_EQ(Me().dollar, 279);
}

TEST_F(GambleTest, TheFreeDrawIsOneCardOnceTheCountdownIsOver) {
  Enter(5);
  const auto reply = client.Send(ID::CSRandomCardFree, msg::CSRandomCardFree());
  ASSERT_EQ(reply.id, static_cast<int32_t>(ID::SCRandomCardFree));
  const auto ret = ServerTestClient::Parse<msg::SCRandomCardFree>(reply);
  ASSERT_EQ(Me().cards.size(), 3u);
  EXPECT_EQ(Me().cards.back().templateId, ret.TemplateID());
  EXPECT_EQ(Me().dollar, 2500);
  EXPECT_EQ(ret.BaseData().FreeCD(), 24 * 3600);
  // Drawn again at once: too early, nothing added.
  EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSRandomCardFree, msg::CSRandomCardFree())), 23);
  EXPECT_EQ(Me().cards.size(), 3u);
  // Due, but the bag is full.
  Enter(0);
  EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSRandomCardFree, msg::CSRandomCardFree())), 37);
  EXPECT_EQ(Me().cards.size(), 2u);
}

}  // namespace
