#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WorldScreensWorld.h"
#include "player/TeamCards.h"

namespace {

using TeamCards::Team;
constexpr int64_t E = TeamCards::kEmpty;

TeamCards::CardPtr CardOf(int64_t id, int32_t templateId, int32_t level) {
  auto card = std::make_shared<TeamCards::Card>();
  card->cardGuid = id;
  card->templateID = templateId;
  card->level = level;
  return card;
}

TEST(TeamCardsTest, SlotEditsKeepTheTeamCompact) {
  struct Case {
    Team before;
    char op;  // L leader, A add, R remove
    int64_t id;
    Team after;
  };
  const Case cases[] = {
      {{1, 2, 3, E, E}, 'L', 3, {3, 2, E, E, E}},  // a member as leader; the old leader leaves
      {{1, 2, E, E, E}, 'L', 9, {9, 2, E, E, E}}, {{1, 2, 3, 4, E}, 'R', 3, {1, 2, 4, E, E}},
      {{1, 2, 4, E, E}, 'A', 7, {1, 2, 4, 7, E}}, {{1, 2, 3, 4, 5}, 'A', 7, {1, 2, 3, 4, 5}},  // no free slot
      {{E, 2, 3, E, E}, 'R', 2, {3, E, E, E, E}},  // no leader: the first member moves up
  };
  for (const auto& c : cases) {
    Team team = c.before;
    if (c.op == 'L') TeamCards::MakeLeader(team, c.id);
    if (c.op == 'A') {
      EXPECT_EQ(TeamCards::AddMember(team, c.id), c.before[4] == E);
    }
    if (c.op == 'R') TeamCards::RemoveMember(team, c.id);
    EXPECT_EQ(team, c.after) << c.op << c.id;
  }
}

TEST(TeamCardsTest, ListShowsTheTeamThenCostTemplateAndLevel) {
  WorldScreensWorld world;
  // Costs from the sample Card table: 1391 8, 1009 6, 1008 5, 1012 5, 1190 4, 1003 3.
  std::vector<TeamCards::CardPtr> cards{CardOf(1, 1003, 1), CardOf(2, 1012, 3), CardOf(3, 1190, 1), CardOf(4, 1008, 2),
                                        CardOf(5, 1391, 1), CardOf(6, 1008, 9), CardOf(7, 1009, 1), CardOf(8, 1003, 1)};
  const Team team{3, 1, E, E, E};
  const auto shown = TeamCards::ShownOrder(cards, team);
  std::vector<int64_t> ids;
  for (const auto& card : shown) ids.push_back(card->cardGuid);
  EXPECT_EQ(ids, (std::vector<int64_t>{3, 1, 5, 7, 6, 4, 2, 8}));
  // The owned list itself is sorted, equal cards (1 and 8) in their first order.
  EXPECT_EQ(cards.front()->cardGuid, 5);
  EXPECT_EQ(cards[6]->cardGuid, 1);
  EXPECT_EQ(cards[7]->cardGuid, 8);
  EXPECT_EQ(TeamCards::TeamCost(cards, team), 4 + 3);
}

// The side a formation sends, judged by the server's rule: a position whose card is neither owned
// nor lent is not sent, so it is no fault.
TEST(TeamCardsTest, AFormationSendsEachCardOnceFromTheTeamOrTheLender) {
  const std::vector<TeamCards::CardPtr> cards{CardOf(1, 1003, 1), CardOf(2, 1012, 1), CardOf(3, 1190, 1)};
  const Team team{1, 2, E, E, E};
  constexpr int64_t kLent = 500;
  using Fault = base::FightRule::Fault;
  struct Case {
    const char* why;
    TeamCards::Formation formation;
    int64_t lent;
    Fault fault;
  };
  const Case cases[] = {
      {"the team and the lent card", {2, E, 1, kLent, E, E}, kLent, Fault::None},
      {"a card neither owned nor lent", {1, 2, 999, E, E, E}, kLent, Fault::None},
      {"a card at two positions", {1, E, 1, kLent, E, E}, kLent, Fault::CardTwice},
      {"an owned card outside the team", {1, 3, E, E, E, E}, kLent, Fault::NotInTeam},
      {"the lent card in a ranked fight", {1, kLent, E, E, E, E}, E, Fault::None},
      {"nothing to send", {E, 999, E, E, E, E}, E, Fault::Empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(TeamCards::FormationFault(cards, c.formation, team, c.lent), c.fault);
  }
}

TEST(TeamCardsTest, MaxStarFollowsTheEvolution) {
  WorldScreensWorld world;
  EXPECT_EQ(TeamCards::MaxStar(1008), 4);  // 1008 evolves into 1009
  EXPECT_EQ(TeamCards::MaxStar(1012), 3);
  EXPECT_EQ(TeamCards::MaxStar(424242), 0);
}

}  // namespace
