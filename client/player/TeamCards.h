#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/FightRule.h"
#include "player/UserCardItem.h"

// The team rules the team tab, the two pickers and the pre-battle screen share, free of the
// engine: the cost of a team, the pickers' list order, the slot edits and what a formation may
// send into a fight (base::FightRule, the server's rule too). A team is the five slots of
// Obj_MyselfPlayer::teamCards (slot 0 the leader, -1 an empty slot).
namespace TeamCards {

using Card = Games::LogicObject::UserCardItem;
using CardPtr = std::shared_ptr<Card>;
using Team = std::array<int64_t, base::FightRule::kTeamSlots>;
using Formation = std::array<int64_t, base::FightRule::kPositions>;
constexpr int64_t kEmpty = base::FightRule::kNoCard;
// The Popup row that tells the player the server refused a team change.
constexpr int32_t kRefusedPopup = 230;

// LeaderBase of the card's template, 0 without a Card row.
int32_t CostOf(const Card& card);
// The first owned card with the id, or null.
CardPtr Find(const std::vector<CardPtr>& cards, int64_t id);
bool InTeam(const Team& team, int64_t id);
bool IsMember(const Team& team, int64_t id);
// Sum of the cost of the owned cards in the team, each card once.
int32_t TeamCost(const std::vector<CardPtr>& cards, const Team& team);
// Higher cost first, then lower template id, then higher level: negative when a goes first.
int32_t Compare(const Card& a, const Card& b);
// Sorts the owned list itself (stable, so equal cards keep their order) and returns the team
// cards in slot order followed by every other card in sorted order.
std::vector<CardPtr> ShownOrder(std::vector<CardPtr>& cards, const Team& team);
// Non-empty slots move to the front in their order; the rest become empty.
void Compact(Team& team);
// The id as leader: it leaves any member slot and the slots close up; the old leader leaves.
void MakeLeader(Team& team, int64_t id);
// The id into the first empty member slot; false when none is free.
bool AddMember(Team& team, int64_t id);
// The id out of the member slots, the slots closing up.
void RemoveMember(Team& team, int64_t id);
// The fight rule's fault of the side a formation sends (Fault::None: none): by position, the lent
// card (kEmpty: none may be borrowed, as in a ranked fight) or an owned card; a position holding
// neither is not sent, as the fight request leaves it out.
base::FightRule::Fault FormationFault(const std::vector<CardPtr>& cards, const Formation& formation, const Team& team,
                                      int64_t lent);
// Star of the last evolution of the template (following NextCard until -1); a loop in the data
// stops after one visit of each row, with an error line.
int32_t MaxStar(int32_t templateId);

}  // namespace TeamCards
