#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "player/UserCardItem.h"

// The orders and tests the card screens list cards by, free of the engine: they read the cards,
// the team and the tables only. Sorts are stable, so cards equal in every key keep their
// bag order.
class CardOrders {
 public:
  using Card = Games::LogicObject::UserCardItem;
  using CardPtr = std::shared_ptr<Card>;
  using CardList = std::vector<CardPtr>;
  using Team = std::array<int64_t, 5>;

  // Growth order (level-up target, evolution and strengthen lists): star down, template up,
  // level down. True when a comes strictly before b.
  static bool GrowthBefore(const Card& a, const Card& b);
  // Material order: star up, template up, level up, card id up.
  static bool MaterialBefore(const Card& a, const Card& b);
  // Experience-card order: provided experience down.
  static bool ExpCardBefore(const Card& a, const Card& b);

  static bool InTeam(const Card& card, const Team& team);

  // Team members first in slot order (the first candidate of each slot's id), then the other
  // candidates outside the team in growth order. Null candidates are dropped.
  static CardList TeamFirst(const CardList& candidates, const Team& team);

  // Whether the card's template has its Card row: a card without one can be neither fed nor fed
  // to another (its costs and experience cannot be worked out).
  static bool HasCardRow(const Card& card);

  // The level-up target list: every owned card with its Card row that is none of the chosen
  // materials, team first. The current target stays in the list.
  static CardList UpdateTargets(const CardList& bag, const Team& team, const CardList& materials);
  // The strengthen list: the team in slot order, then the cards that can still be trained,
  // then the fully trained ones, each in growth order.
  static CardList StrengthenList(const CardList& bag, const Team& team);

  // A card may be fed to the target when it has its Card row and is not the target, not in the
  // team and not protected. A null target excludes nothing by identity.
  static bool CanBeMaterial(const Card& card, const Card* target, const Team& team);
  // A material that auto-fill may take: an experience card, or one giving at least 1000
  // experience with star at most 2 and HighStarDisplay at most 3.
  static bool CanBeAutoFilled(const Card& card, const Card* target, const Team& team);
  // The material list: experience cards (experience down) then the rest (material order).
  static CardList MaterialList(const CardList& bag, const Card* target, const Team& team);
  // The auto-fill candidates not yet chosen (compared by card id), in the material list's order.
  static CardList AutoFillCandidates(const CardList& bag, const Card* target, const Team& team, const CardList& chosen);

  static constexpr int32_t kEvolveSlots = 5;
  // The card's evolution slots: the template id each of the five Evolve slots names (below 1:
  // none needed), the bag cards of that template that may be used (outside the team, not
  // protected, not the card itself), and the material each slot takes: the first such card in
  // bag order that no earlier slot took. Without a Card or Evolve row, rowFound is false and
  // the slots are empty.
  struct EvolveSlots {
    bool rowFound = false;
    std::array<int32_t, kEvolveSlots> ids{};
    std::array<int32_t, kEvolveSlots> suitable{};
    std::array<CardPtr, kEvolveSlots> materials;
    // Every slot that names a template has its material.
    bool AllFound() const;
  };
  static EvolveSlots EvolutionSlots(const Card& card, const CardList& bag, const Team& team);
  // Whether the bag holds the card's evolution materials (EvolutionSlots); a card without a
  // Card or Evolve row fails.
  static bool EvolutionMaterialsEnough(const Card& card, const CardList& bag, const Team& team);
  // The evolution list: cards whose NextCard is not -1; the ready ones (full level, materials
  // enough) in growth order first, then the others team first.
  static CardList EvolutionList(const CardList& bag, const Team& team);

  // Whether the card id is among the cards (null entries skipped).
  static bool Contains(const CardList& cards, int64_t cardGuid);

  // The collection's orders, as the lists' compare functions give them: negative when a goes
  // first, 0 when equal. Owned list: higher star first, then higher level, then lower template id.
  static int32_t OwnedCompare(const Card& a, const Card& b);
  // The first card of each team slot in slot order (a slot matching no card adds nothing), then
  // every card outside the team in OwnedCompare order. The bag itself is not reordered.
  static CardList OwnedList(const CardList& bag, const Team& team);
  // Sale order: lower star, then lower template id, then lower level, then lower id first.
  static int32_t SellCompare(const Card& a, const Card& b);
  // The cards that may be sold (outside the team and not protected), in SellCompare order.
  static CardList SaleList(const CardList& bag, const Team& team);

  static constexpr int32_t kAutoFillMinExp = 1000;
  static constexpr int32_t kAutoFillMaxStar = 2;
  static constexpr int32_t kAutoFillMaxQuality = 3;
  static constexpr int32_t kNoNextCard = -1;
};
