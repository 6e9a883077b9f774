/*
 * Builds the ordered card lists that the card screens show and decides which cards may be fed,
 * sold or spent on evolution. A list builder filters the bag, dropping null entries, sorts what is
 * left by one of the comparison rules and returns a new vector sharing the bag's card pointers, so
 * the bag keeps its order. The team arrives as an array of card ids and is matched by id. Nothing
 * is stored between calls: AutoFillCandidates filters the result of MaterialList, and
 * EvolutionList relies on EvolutionSlots to tell ready cards from pending ones.
 */
#include "screens/cards/CardOrders.h"

#include <algorithm>

#include "tables/CardEvolution.h"
#include "tables/TableManager.h"

namespace {

using QvGame::Table::CardEvolution;
using QvGame::Table::TableManager;
using CardList = CardOrders::CardList;

// Dereferences both pointers, so null cards must be dropped before the list gets here. The rule
// must be strict, giving false for equal cards, or std::stable_sort has undefined behaviour.
template <class Before>
void StableSortBy(CardList& cards, Before before) {
  std::stable_sort(cards.begin(), cards.end(), [&](const auto& a, const auto& b) { return before(*a, *b); });
}

// -1, 0 or 1 for a before, equal to or after b on one key.
template <class T>
int32_t Ascending(T a, T b) {
  // Compares instead of subtracting, so two values far apart cannot overflow and flip the sign.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Two cards alike in star, template and level give false both ways and so keep their bag order. A
// star 5 card at level 1 still goes before a star 4 card at level 50, as level counts only within
// one template.
bool CardOrders::GrowthBefore(const Card& a, const Card& b) {
  if (a.star != b.star) return a.star > b.star;
  if (a.templateID != b.templateID) return a.templateID < b.templateID;
  return a.level > b.level;
}

bool CardOrders::MaterialBefore(const Card& a, const Card& b) {
  if (a.star != b.star) return a.star < b.star;
  if (a.templateID != b.templateID) return a.templateID < b.templateID;
  if (a.level != b.level) return a.level < b.level;
  // The id is the last key, so cards with different ids never tie and the order does not depend on
  // the bag.
  return a.cardGuid < b.cardGuid;
}

bool CardOrders::ExpCardBefore(const Card& a, const Card& b) { return a.GetProvidedExp() > b.GetProvidedExp(); }

bool CardOrders::InTeam(const Card& card, const Team& team) {
  return std::find(team.begin(), team.end(), card.cardGuid) != team.end();
}

bool CardOrders::Contains(const CardList& cards, int64_t cardGuid) {
  return std::any_of(cards.begin(), cards.end(), [&](const CardPtr& c) { return c && c->cardGuid == cardGuid; });
}

// With team ids 7 and 9 and candidates 9, 3, 7 the result is 7, 9, 3: slot order wins over
// candidate order. A slot whose id matches no candidate adds nothing, so the team part can be
// shorter than the team.
CardList CardOrders::TeamFirst(const CardList& candidates, const Team& team) {
  CardList out;
  for (const int64_t id : team) {
    const auto found =
        std::find_if(candidates.begin(), candidates.end(), [&](const CardPtr& c) { return c && c->cardGuid == id; });
    if (found != candidates.end()) out.push_back(*found);
  }
  CardList rest;
  // Team members are left out here because they were already added above; otherwise they would be
  // listed twice.
  for (const auto& c : candidates)
    if (c && !InTeam(*c, team)) rest.push_back(c);
  StableSortBy(rest, GrowthBefore);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

bool CardOrders::HasCardRow(const Card& card) { return TableManager::GetCardByID(card.templateID) != nullptr; }

CardList CardOrders::UpdateTargets(const CardList& bag, const Team& team, const CardList& materials) {
  CardList candidates;
  for (const auto& c : bag)
    if (c && HasCardRow(*c) && !Contains(materials, c->cardGuid)) candidates.push_back(c);
  return TeamFirst(candidates, team);
}

CardList CardOrders::StrengthenList(const CardList& bag, const Team& team) {
  CardList out;
  for (const int64_t id : team) {
    const auto found = std::find_if(bag.begin(), bag.end(), [&](const CardPtr& c) { return c && c->cardGuid == id; });
    if (found != bag.end()) out.push_back(*found);
  }
  CardList trainable;
  CardList trained;
  // The two groups are sorted apart, so a fully trained star 6 card still comes after a trainable
  // star 1 card. Team members skip this split and stay in front even when fully trained.
  for (const auto& c : bag) {
    if (!c || InTeam(*c, team)) continue;
    (c->IsStrengthMax() ? trained : trainable).push_back(c);
  }
  StableSortBy(trainable, GrowthBefore);
  StableSortBy(trained, GrowthBefore);
  out.insert(out.end(), trainable.begin(), trainable.end());
  out.insert(out.end(), trained.begin(), trained.end());
  return out;
}

bool CardOrders::CanBeMaterial(const Card& card, const Card* target, const Team& team) {
  // Compared by id rather than by pointer, so another object standing for the same card is
  // excluded too.
  if (target && card.cardGuid == target->cardGuid) return false;
  return !InTeam(card, team) && !card.isProtected && HasCardRow(card);
}

// An experience card passes whatever its star or experience. For others all three limits are
// inclusive: 1000 experience, star 2 and quality 3 pass together, while 999 experience or star 3
// fails.
bool CardOrders::CanBeAutoFilled(const Card& card, const Card* target, const Team& team) {
  if (!CanBeMaterial(card, target, team)) return false;
  if (card.IsKindOfExpCard()) return true;
  return card.GetProvidedExp() >= kAutoFillMinExp && card.star <= kAutoFillMaxStar &&
         card.GetMaxquality() <= kAutoFillMaxQuality;
}

CardList CardOrders::MaterialList(const CardList& bag, const Card* target, const Team& team) {
  CardList expCards;
  CardList others;
  for (const auto& c : bag) {
    if (!c || !CanBeMaterial(*c, target, team)) continue;
    (c->IsKindOfExpCard() ? expCards : others).push_back(c);
  }
  // Each group has its own sort keys, so they are sorted before being joined.
  StableSortBy(expCards, ExpCardBefore);
  StableSortBy(others, MaterialBefore);
  expCards.insert(expCards.end(), others.begin(), others.end());
  return expCards;
}

CardList CardOrders::AutoFillCandidates(const CardList& bag, const Card* target, const Team& team,
                                        const CardList& chosen) {
  CardList out;
  // The material list is already sorted and this loop only drops entries, so no second sort is
  // needed.
  for (const auto& c : MaterialList(bag, target, team))
    if (CanBeAutoFilled(*c, target, team) && !Contains(chosen, c->cardGuid)) out.push_back(c);
  return out;
}

bool CardOrders::EvolveSlots::AllFound() const {
  // Slots with an id below 1 need nothing and pass. Default slots therefore pass as a whole, which
  // is why EvolutionMaterialsEnough also asks for rowFound.
  for (int32_t slot = 0; slot < kEvolveSlots; ++slot)
    if (ids[slot] >= 1 && !materials[slot]) return false;
  return true;
}

CardOrders::EvolveSlots CardOrders::EvolutionSlots(const Card& card, const CardList& bag, const Team& team) {
  EvolveSlots slots;
  const auto* row = TableManager::GetCardByID(card.templateID);
  const auto* evolve = row ? CardEvolution::EvolveRowOf(*row) : nullptr;
  if (!evolve) return slots;
  slots.rowFound = true;
  // Ids of cards already given to a slot, kept across slots so that one card cannot fill two of
  // them.
  std::vector<int64_t> taken;
  for (int32_t slot = 0; slot < kEvolveSlots; ++slot) {
    const int32_t needed = evolve->GetCardIDbyIndex(slot);
    slots.ids[slot] = needed;
    if (needed < 1) continue;
    for (const auto& c : bag) {
      if (!c || c->templateID != needed || c->cardGuid == card.cardGuid || InTeam(*c, team) || c->isProtected) continue;
      // Counts usable cards even if an earlier slot took them. With two slots naming template 12
      // and one such card in the bag, both count 1, but only the first gets a material and
      // AllFound is false.
      ++slots.suitable[slot];
      // The loop goes on after the slot is filled, since the suitable count needs the whole bag.
      if (slots.materials[slot] || std::find(taken.begin(), taken.end(), c->cardGuid) != taken.end()) continue;
      slots.materials[slot] = c;
      taken.push_back(c->cardGuid);
    }
  }
  return slots;
}

bool CardOrders::EvolutionMaterialsEnough(const Card& card, const CardList& bag, const Team& team) {
  const EvolveSlots slots = EvolutionSlots(card, bag, team);
  return slots.rowFound && slots.AllFound();
}

// A ready card in the team gets no precedence: ready cards are sorted by growth alone, and only
// the pending ones go through TeamFirst. The full-level test runs first, so the bag is searched
// for materials only for cards that pass it.
CardList CardOrders::EvolutionList(const CardList& bag, const Team& team) {
  CardList ready;
  CardList pending;
  for (const auto& c : bag) {
    if (!c) continue;
    const auto* row = TableManager::GetCardByID(c->templateID);
    if (!row || row->get_NextCard() == kNoNextCard) continue;
    (c->IsFullLevel() && EvolutionMaterialsEnough(*c, bag, team) ? ready : pending).push_back(c);
  }
  StableSortBy(ready, GrowthBefore);
  const CardList rest = TeamFirst(pending, team);
  ready.insert(ready.end(), rest.begin(), rest.end());
  return ready;
}

int32_t CardOrders::OwnedCompare(const Card& a, const Card& b) {
  // The arguments are swapped to turn the order round: for a with star 5 and b with star 3,
  // Ascending(3, 5) gives -1 and a goes first.
  if (const int32_t star = Ascending(b.star, a.star)) return star;
  if (const int32_t level = Ascending(b.level, a.level)) return level;
  return Ascending(a.templateID, b.templateID);
}

CardList CardOrders::OwnedList(const CardList& bag, const Team& team) {
  CardList list;
  for (const int64_t slot : team) {
    const auto at = std::find_if(bag.begin(), bag.end(), [&](const CardPtr& c) { return c && c->cardGuid == slot; });
    if (at != bag.end()) list.push_back(*at);
  }
  CardList rest;
  for (const auto& card : bag)
    if (card && !InTeam(*card, team)) rest.push_back(card);
  // Level is compared before template here, unlike in GrowthBefore, so cards of one star run
  // strictly by level.
  StableSortBy(rest, [](const Card& a, const Card& b) { return OwnedCompare(a, b) < 0; });
  list.insert(list.end(), rest.begin(), rest.end());
  return list;
}

int32_t CardOrders::SellCompare(const Card& a, const Card& b) {
  if (const int32_t star = Ascending(a.star, b.star)) return star;
  if (const int32_t templateId = Ascending(a.templateID, b.templateID)) return templateId;
  if (const int32_t level = Ascending(a.level, b.level)) return level;
  return Ascending(a.cardGuid, b.cardGuid);
}

CardList CardOrders::SaleList(const CardList& bag, const Team& team) {
  CardList list;
  for (const auto& card : bag)
    if (card && !card->isProtected && !InTeam(*card, team)) list.push_back(card);
  StableSortBy(list, [](const Card& a, const Card& b) { return SellCompare(a, b) < 0; });
  return list;
}
