#include "tables/CardEvolution.h"

#include <unordered_set>

#include "base/Ranges.h"
#include "tables/TableManager.h"

namespace QvGame::Table {

namespace {
constexpr int32_t kElementKeyedStar = 6;
constexpr int32_t kNoNextCard = -1;
}  // namespace

int32_t CardEvolution::EvolveKey(int32_t star, int32_t element) {
  // An element outside 0 to 4 is read as it stands (it shows no sprite): the key stops at the top
  // of 32 bits rather than wrapping onto another star's row.
  return star < kElementKeyedStar ? star : base::SaturatingAdd(star, element);
}

const Tab_Evolve* CardEvolution::EvolveRowOf(const Tab_Card& card) {
  return TableManager::GetEvolveByID(EvolveKey(card.get_Star(), card.get_Element()));
}

const Tab_Card* CardEvolution::FinalEvolution(int32_t templateId) {
  const Tab_Card* card = TableManager::GetCardByID(templateId);
  std::unordered_set<int32_t> passed{templateId};
  while (card != nullptr && card->get_NextCard() != kNoNextCard) {
    const int32_t next = card->get_NextCard();
    const Tab_Card* nextCard = TableManager::GetCardByID(next);
    if (nextCard == nullptr || !passed.insert(next).second) break;
    card = nextCard;
  }
  return card;
}

}  // namespace QvGame::Table
