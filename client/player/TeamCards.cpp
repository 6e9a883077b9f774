/*
 * Works out team costs, list order, slot edits and the check of a formation from the vectors and
 * arrays passed in, with card data looked up in the tables by template id. Edits that can leave a
 * gap end in Compact, so filled slots stay in front. ShownOrder and FormationFault both resolve
 * ids through Find, so an id without an owned card drops out there.
 */
#include "player/TeamCards.h"

#include <algorithm>
#include <set>
#include <string>

#include "base/Ranges.h"
#include "engine/Debug.h"
#include "tables/TableManager.h"

namespace TeamCards {

using QvGame::Table::TableManager;

int32_t CostOf(const Card& card) {
  const auto* row = TableManager::GetCardByID(card.templateID);
  return row ? row->get_LeaderBase() : 0;
}

CardPtr Find(const std::vector<CardPtr>& cards, int64_t id) {
  for (const auto& card : cards)
    if (card && card->cardGuid == id) return card;
  return nullptr;
}

bool InTeam(const Team& team, int64_t id) {
  return id != kEmpty && std::find(team.begin(), team.end(), id) != team.end();
}

// Starts after slot 0, so the leader does not count as a member.
bool IsMember(const Team& team, int64_t id) {
  return id != kEmpty && std::find(team.begin() + 1, team.end(), id) != team.end();
}

int32_t TeamCost(const std::vector<CardPtr>& cards, const Team& team) {
  // Each cost lies in its column's range; a bag listing a team card more than once still sums
  // without wrapping, and a sum past 32 bits stops at their top, above any leadership.
  int32_t cost = 0;
  for (const auto& card : cards)
    if (card && InTeam(team, card->cardGuid)) cost = base::SaturatingAdd(cost, CostOf(*card));
  return cost;
}

int32_t Compare(const Card& a, const Card& b) {
  const int32_t costA = CostOf(a);
  const int32_t costB = CostOf(b);
  if (costA != costB) return costA > costB ? -1 : 1;
  if (a.templateID != b.templateID) return a.templateID < b.templateID ? -1 : 1;
  if (a.level != b.level) return a.level > b.level ? -1 : 1;
  return 0;
}

std::vector<CardPtr> ShownOrder(std::vector<CardPtr>& cards, const Team& team) {
  std::stable_sort(cards.begin(), cards.end(), [](const CardPtr& a, const CardPtr& b) {
    // Null entries sort last and compare equal to each other, which keeps the ordering valid for
    // stable_sort and Compare free of nulls.
    if (!a || !b) return a != nullptr && b == nullptr;
    return Compare(*a, *b) < 0;
  });
  std::vector<CardPtr> shown;
  for (const int64_t id : team)
    if (id != kEmpty)
      if (auto card = Find(cards, id)) shown.push_back(card);
  // Team cards were already added in slot order, so they are skipped here and do not show twice.
  for (const auto& card : cards)
    if (card && !InTeam(team, card->cardGuid)) shown.push_back(card);
  return shown;
}

// Slot 0 takes part too: with an empty leader slot, the first member moves up and becomes leader.
void Compact(Team& team) {
  Team packed;
  packed.fill(kEmpty);
  size_t at = 0;
  for (const int64_t id : team)
    if (id != kEmpty) packed[at++] = id;
  team = packed;
}

// With slots 10, 20, 30, -1, -1 and id 30, slot 0 becomes 30, the old slot 2 is emptied and the
// result is 30, 20, -1, -1, -1.
void MakeLeader(Team& team, int64_t id) {
  team[0] = id;
  for (size_t i = 1; i < team.size(); ++i) {
    if (team[i] == id) {
      team[i] = kEmpty;
      break;
    }
  }
  Compact(team);
}

// The id is not looked for in other slots; keeping it unique is up to the caller.
bool AddMember(Team& team, int64_t id) {
  for (size_t i = 1; i < team.size(); ++i) {
    if (team[i] == kEmpty) {
      team[i] = id;
      return true;
    }
  }
  return false;
}

void RemoveMember(Team& team, int64_t id) {
  for (size_t i = 1; i < team.size(); ++i)
    if (team[i] == id) team[i] = kEmpty;
  Compact(team);
}

base::FightRule::Fault FormationFault(const std::vector<CardPtr>& cards, const Formation& formation, const Team& team,
                                      int64_t lent) {
  std::vector<base::FightRule::Placed> side;
  for (size_t place = 0; place < formation.size(); ++place) {
    const int64_t id = formation[place];
    if (id == kEmpty) continue;
    // The lent card counts as borrowed even when the same id is also owned, and it needs no entry
    // in cards.
    const bool borrowed = lent != kEmpty && id == lent;
    if (borrowed || Find(cards, id)) side.push_back({id, static_cast<int32_t>(place), borrowed});
  }
  return base::FightRule::CheckSide(side, std::vector<int64_t>(team.begin(), team.end()), lent);
}

int32_t MaxStar(int32_t templateId) {
  std::set<int32_t> seen;
  const auto* row = TableManager::GetCardByID(templateId);
  while (row != nullptr) {
    // A repeated id means a loop: for 1 to 2 to 1 the walk ends back on row 1 and returns its
    // star.
    if (!seen.insert(templateId).second) {
      eng::Debug::LogError("TeamCards: the evolution of card " + std::to_string(templateId) + " loops");
      return row->get_Star();
    }
    const int32_t next = row->get_NextCard();
    if (next == -1) return row->get_Star();
    const auto* nextRow = TableManager::GetCardByID(next);
    // A next id without a row ends the chain at the last card that has one.
    if (nextRow == nullptr) return row->get_Star();
    templateId = next;
    row = nextRow;
  }
  return 0;
}

}  // namespace TeamCards
