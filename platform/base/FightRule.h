#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace base {

// What a player may send into a fight, for the client's team rules and the local game server
// alike, so that a side one accepts the other accepts: a stage fight's or a ranked fight's side is
// the player's own cards from the team as saved and, in a stage fight, the one card a lender lent.
class FightRule {
 public:
  // A team: the leader and four members.
  static constexpr int32_t kTeamSlots = 5;
  // The own positions of a fight, 0 to 5.
  static constexpr int32_t kPositions = 6;
  // A stage's fights are numbered 1 to kFightsPerStage.
  static constexpr int32_t kFightsPerStage = 3;
  // An empty team slot or position; as a lent card, none may be borrowed.
  static constexpr int64_t kNoCard = -1;

  // One card of a side, on its position.
  struct Placed {
    int64_t card = kNoCard;
    int32_t place = 0;
    bool borrowed = false;
  };
  enum class Fault { None, Empty, TooMany, PlaceOutside, PlaceTwice, CardTwice, NotInTeam, NotLent };

  // A side holds 1 to kPositions cards, each once and each on a position of its own within 0 to
  // kPositions - 1; an own card is one of the team's, a borrowed card is the lent one. The first
  // fault found, in the order of the side; a side of more than kPositions cards is refused before
  // any of them is looked at.
  [[nodiscard]] static Fault CheckSide(const std::vector<Placed>& side, const std::vector<int64_t>& team, int64_t lent);
  static std::string_view NameOf(Fault fault);
};

}  // namespace base
