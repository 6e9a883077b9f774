/*
 * Checks the rules for one side of a fight. CheckSide gets the placed cards, the player's team and
 * the lent card, and returns the one fault it reports first, or None.
 */
#include "base/FightRule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using base::FightRule;

TEST(FightRuleTest, ASideHoldsTheTeamsCardsAndTheLentOneEachOnceOnAPositionOfItsOwn) {
  using Fault = FightRule::Fault;
  constexpr int64_t A = 11, B = 12, C = 13, Lent = 500, Other = 600;
  // The two empty slots hold kNoCard, so a plain search of the team would find that mark; a row
  // below makes sure it is still refused as a card.
  const std::vector<int64_t> team{A, B, C, FightRule::kNoCard, FightRule::kNoCard};
  struct Case {
    const char* why;
    std::vector<FightRule::Placed> side;
    int64_t lent;
    Fault fault;
  };
  // The third value marks a card as borrowed; without it the card must be in the team, even if it
  // is the lent one. Position 5 is accepted and 6 is not. The row of seven also has a bad position
  // and a repeated card, which fixes that the count is checked first.
  const Case cases[] = {
      {"the team and the lent card", {{A, 0}, {B, 1}, {C, 2}, {Lent, 5, true}}, Lent, Fault::None},
      {"part of the team on any positions", {{C, 4}, {A, 3}}, Lent, Fault::None},
      {"a ranked side", {{A, 0}, {B, 1}}, FightRule::kNoCard, Fault::None},
      {"no card", {}, Lent, Fault::Empty},
      {"seven cards, before any is looked at",
       {{Other, 9}, {A, 0}, {B, 1}, {C, 2}, {A, 3}, {B, 4}, {C, 5}},
       Lent,
       Fault::TooMany},
      {"a position past the own side", {{A, 6}}, Lent, Fault::PlaceOutside},
      {"a negative position", {{A, -1}}, Lent, Fault::PlaceOutside},
      {"two cards on one position", {{A, 0}, {B, 0}}, Lent, Fault::PlaceTwice},
      {"one card at two positions", {{A, 0}, {A, 1}}, Lent, Fault::CardTwice},
      {"the lent card twice", {{Lent, 0, true}, {Lent, 1, true}}, Lent, Fault::CardTwice},
      {"a card outside the team", {{A, 0}, {Other, 1}}, Lent, Fault::NotInTeam},
      {"the empty slot's mark as a card", {{FightRule::kNoCard, 0}}, Lent, Fault::NotInTeam},
      {"the lent card as one's own", {{Lent, 0}}, Lent, Fault::NotInTeam},
      {"another borrowed card", {{A, 0}, {Other, 1, true}}, Lent, Fault::NotLent},
      {"a borrowed card where none is lent", {{A, 0}, {Lent, 1, true}}, FightRule::kNoCard, Fault::NotLent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Comparing names makes a failure print the fault in words.
    EXPECT_EQ(FightRule::NameOf(FightRule::CheckSide(c.side, team, c.lent)), FightRule::NameOf(c.fault));
  }
}

}  // namespace
