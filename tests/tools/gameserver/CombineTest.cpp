// The level-up request (20026) against the server's own checks: every failed check answers
// SCErrorMsg with the code naming the reason and leaves the account unchanged; a feed takes the
// money and the materials and walks the levels.
#include <gtest/gtest.h>

#include "ServerTestClient.h"

namespace {

using ID = msg::MessageID;

// Each test starts from a fresh in-process server holding one stored account with four cards. A
// test edits a copy of the player, stores it with PutPlayer, sends a request through the logged-in
// client, then reads the account back to see what the server kept.
class CombineTest : public ::testing::Test {
 protected:
  // The numbers make the worked cases exact: a feed costs 100 x the target's level per material,
  // so two materials at hero level 5 take 2 x 500 = 1000, which is all the money. The leader sits
  // in the team so that it can be refused as a material.
  void SetUp() override {
    Player p = server.NewPlayer();
    p.finishStep = 900;
    leader = p.AddCard(1002);
    p.team = {leader};
    hero = p.AddCard(1001);
    fodder = p.AddCard(1001);
    other = p.AddCard(1003);
    for (Player::Card& card : p.cards) card.level = 3;
    // Must follow the loop above, which would otherwise put the hero back to level 3.
    p.FindCard(hero)->level = 5;
    p.FindCard(hero)->exp = 40;
    p.money = 1000;
    id = server.PutPlayer(p);
    client.Login(std::to_string(id));
  }

  // Returns the raw reply, so a test can read either a result or an error code from it.
  ServerTestClient::Reply Send(int64_t target, const std::vector<int64_t>& materials) {
    msg::CSCardCombining combine;
    combine.SetHero_cardguid(target);
    for (const int64_t m : materials) combine.AddSwallowed_cardguid(m);
    return client.Send(ID::CSCardCombining, combine);
  }
  // For feeds expected to succeed: a refusal fails the test and prints its error code. EXPECT is
  // used because gtest's ASSERT macros need a function returning void.
  msg::SCCardCombiningRet Feed(int64_t target, const std::vector<int64_t>& materials) {
    const auto reply = Send(target, materials);
    EXPECT_EQ(reply.id, static_cast<int32_t>(ID::SCCardCombiningRet)) << ServerTestClient::ErrorOf(reply);
    return ServerTestClient::Parse<msg::SCCardCombiningRet>(reply);
  }
  // Gives a copy, so changes to it reach the server only through PutPlayer, and each check after a
  // request needs a new call.
  Player Me() { return *server.GetPlayer(id); }

  // Declared before the client, which is built on it and must be destroyed first.
  GameServer server{TestOptions()};
  ServerTestClient client{server};
  int64_t id = 0, leader = 0, hero = 0, fodder = 0, other = 0;
};

TEST_F(CombineTest, AFailedCheckAnswersTheReasonAndChangesNothing) {
  // A template the tables have no Card row for: nothing to price or feed it by.
  Player withRowless = Me();
  const int64_t rowless = withRowless.AddCard(99999);
  server.PutPlayer(withRowless);
  const struct {
    const char* why;
    int64_t target;
    std::vector<int64_t> materials;
    int32_t money;
    int32_t error;
  } cases[] = {
      {"unknown target", 999, {fodder}, 1000, Refusal::kCardGone},
      {"no material", hero, {}, 1000, Refusal::kBadMaterials},
      {"seven materials", hero, {fodder, other, fodder, other, fodder, other, fodder}, 1000, Refusal::kBadMaterials},
      {"unknown material", hero, {fodder, 12345}, 1000, Refusal::kMaterialMissing},
      {"a material twice", hero, {fodder, fodder}, 1000, Refusal::kBadMaterials},
      {"the target itself", hero, {hero}, 1000, Refusal::kBadMaterials},
      {"a team card", hero, {leader}, 1000, Refusal::kInTeam},
      {"money short by one", hero, {fodder, other}, 999, Refusal::kNoGoldFeed},
      {"a target without its Card row", rowless, {fodder}, 1000, Refusal::kCardNotUsable},
      {"a material without its Card row", hero, {fodder, rowless}, 1000, Refusal::kCardNotUsable},
  };
  for (const auto& c : cases) {
    // Starts from the stored account, so the rowless card stays in it; only the money is reset for
    // the case.
    Player p = Me();
    p.money = c.money;
    server.PutPlayer(p);
    EXPECT_EQ(ServerTestClient::ErrorOf(Send(c.target, c.materials)), c.error) << c.why;
    const Player after = Me();
    EXPECT_EQ(after.money, c.money) << c.why;
    // The four cards of SetUp plus the rowless one.
    EXPECT_EQ(after.cards.size(), 5u) << c.why;
    EXPECT_EQ(after.FindCard(hero)->level, 5) << c.why;
    EXPECT_EQ(after.FindCard(hero)->exp, 40) << c.why;
  }
}

TEST_F(CombineTest, AFeedTakesTheCostAndTheMaterialsAndWalksTheLevels) {
  // Two materials at hero level 5 cost 1000, all the money; 2 x 20 x 3 = 120 experience on 40
  // of level 5's 100 gives level 6 with 60 of its 120.
  const auto reply = Feed(hero, {fodder, other});
  ASSERT_EQ(reply.Combine_result(), 1);
  const Player after = Me();
  EXPECT_EQ(after.money, 0);
  EXPECT_EQ(after.FindCard(fodder), nullptr);
  EXPECT_EQ(after.FindCard(other), nullptr);
  EXPECT_EQ(after.FindCard(hero)->level, 6);
  EXPECT_EQ(after.FindCard(hero)->exp, 60);
  EXPECT_EQ(reply.BaseData().Money(), 0);
  // Only the leader and the hero are left in the bag.
  EXPECT_EQ(reply.BagData().cardInfoCount(), 2);
}

TEST_F(CombineTest, ATargetAtMaxLevelIsStillFedAndKeepsNoExperience) {
  Player p = Me();
  p.FindCard(hero)->level = 20;  // 1001's MaxLevel
  p.FindCard(hero)->exp = 0;
  p.money = 5000;
  server.PutPlayer(p);
  ASSERT_EQ(Feed(hero, {fodder}).Combine_result(), 1);
  EXPECT_EQ(Me().FindCard(hero)->level, 20);
  EXPECT_EQ(Me().FindCard(hero)->exp, 0);
  // One material at level 20 costs 2000, leaving 3000: the full price is charged though no
  // experience is kept.
  EXPECT_EQ(Me().money, 5000 - 20 * 100);
}

TEST_F(CombineTest, TheSkillRisesOnlyWithMaterialsOfItsRule) {
  // 1012 (star 3, rule 1 like the hero's Slash) gives 30 per material; 1004 (rule 2) nothing.
  Player p = Me();
  // Enough that no feed fails on price, which grows as the hero gains levels.
  p.money = 1000000;
  std::vector<int64_t> sameRule, otherRule;
  for (int i = 0; i < 18; ++i) sameRule.push_back(p.AddCard(1012));
  for (int i = 0; i < 18; ++i) otherRule.push_back(p.AddCard(1004));
  server.PutPlayer(p);
  // Six materials go in per request, so 18 make three feeds. The other rule's cards go first: once
  // the matching ones had raised the skill, a level of 1 could no longer show that these add
  // nothing.
  for (size_t at = 0; at < otherRule.size(); at += 6)
    ASSERT_EQ(Feed(hero, {otherRule.begin() + at, otherRule.begin() + at + 6}).Combine_result(), 1);
  EXPECT_EQ(Me().FindCard(hero)->skillLevel, 1);
  for (size_t at = 0; at < sameRule.size(); at += 6)
    ASSERT_EQ(Feed(hero, {sameRule.begin() + at, sameRule.begin() + at + 6}).Combine_result(), 1);
  EXPECT_GT(Me().FindCard(hero)->skillLevel, 1);
}

}  // namespace
