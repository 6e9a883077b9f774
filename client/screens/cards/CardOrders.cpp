#include "screens/cards/CardOrders.h"

#include <algorithm>

namespace CardOrders {

namespace {

bool InTeam(const Team& team, int64_t id) { return std::find(team.begin(), team.end(), id) != team.end(); }

// -1, 0 or 1 for a before, equal to or after b on one key.
template <class T>
int32_t Ascending(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int32_t OwnedCompare(const Card& a, const Card& b) {
  if (const int32_t star = Ascending(b.star, a.star)) return star;
  if (const int32_t level = Ascending(b.level, a.level)) return level;
  return Ascending(a.templateID, b.templateID);
}

std::vector<CardPtr> OwnedList(const std::vector<CardPtr>& bag, const Team& team) {
  std::vector<CardPtr> list;
  for (const int64_t slot : team) {
    const auto at = std::find_if(bag.begin(), bag.end(), [&](const CardPtr& c) { return c && c->cardGuid == slot; });
    if (at != bag.end()) list.push_back(*at);
  }
  std::vector<CardPtr> rest;
  for (const auto& card : bag)
    if (card && !InTeam(team, card->cardGuid)) rest.push_back(card);
  std::stable_sort(rest.begin(), rest.end(), [](const CardPtr& a, const CardPtr& b) { return OwnedCompare(*a, *b) < 0; });
  list.insert(list.end(), rest.begin(), rest.end());
  return list;
}

int32_t SellCompare(const Card& a, const Card& b) {
  if (const int32_t star = Ascending(a.star, b.star)) return star;
  if (const int32_t templateId = Ascending(a.templateID, b.templateID)) return templateId;
  if (const int32_t level = Ascending(a.level, b.level)) return level;
  return Ascending(a.cardGuid, b.cardGuid);
}

std::vector<CardPtr> SaleList(const std::vector<CardPtr>& bag, const Team& team) {
  std::vector<CardPtr> list;
  for (const auto& card : bag)
    if (card && !card->isProtected && !InTeam(team, card->cardGuid)) list.push_back(card);
  std::stable_sort(list.begin(), list.end(), [](const CardPtr& a, const CardPtr& b) { return SellCompare(*a, *b) < 0; });
  return list;
}

}  // namespace CardOrders
