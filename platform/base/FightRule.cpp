/*
 * Decides whether a side may enter a fight and words the reason when it may not. CheckSide walks
 * the side once, collecting used places and cards, and stops at the first fault.
 */
#include "base/FightRule.h"

#include <algorithm>
#include <set>

namespace base {

FightRule::Fault FightRule::CheckSide(const std::vector<Placed>& side, const std::vector<int64_t>& team, int64_t lent) {
  if (side.empty()) return Fault::Empty;
  if (side.size() > static_cast<size_t>(kPositions)) return Fault::TooMany;
  std::set<int32_t> places;
  std::set<int64_t> cards;
  for (const Placed& placed : side) {
    if (placed.place < 0 || placed.place >= kPositions) return Fault::PlaceOutside;
    if (!places.insert(placed.place).second) return Fault::PlaceTwice;
    // Own and borrowed cards share this set, so a lent card that is also fielded as an own card
    // counts as twice.
    if (!cards.insert(placed.card).second) return Fault::CardTwice;
    if (placed.borrowed) {
      // Without the first test, an empty borrowed entry would equal an empty lent card and pass.
      if (lent == kNoCard || placed.card != lent) return Fault::NotLent;
    } else if (placed.card == kNoCard || std::find(team.begin(), team.end(), placed.card) == team.end()) {
      return Fault::NotInTeam;
    }
  }
  return Fault::None;
}

std::string_view FightRule::NameOf(Fault fault) {
  switch (fault) {
    case Fault::None: return "a side the rule allows";
    case Fault::Empty: return "no card";
    case Fault::TooMany: return "more cards than positions";
    case Fault::PlaceOutside: return "a position outside the field";
    case Fault::PlaceTwice: return "two cards on one position";
    case Fault::CardTwice: return "a card twice";
    case Fault::NotInTeam: return "an own card outside the team";
    case Fault::NotLent: return "a borrowed card that was not lent";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "an unknown fault";
}

}  // namespace base
