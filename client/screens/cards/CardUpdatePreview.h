#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "player/UserCardItem.h"

// What feeding materials to a card would do, as the level-up screen previews it: the money
// cost, the experience the materials give and the experience still missing to the maximum
// level, the level the card reaches and its bar there, the stat gains and the skill chance.
// Reads the Card, Cardexperience and skill tables; no engine.
class CardUpdatePreview {
 public:
  using Card = Games::LogicObject::UserCardItem;
  using Materials = std::array<std::shared_ptr<Card>, 6>;

  struct Result {
    // False when the target's Card row, its level's or its MaxLevel's Cardexperience row is
    // missing: nothing below is meaningful and the screen hides its preview.
    bool rowsPresent = false;
    int32_t cost = 0;
    float chance = 0.0f;
    int32_t provided = 0;
    // Experience still missing to the end of MaxLevel's predecessor (the ratio label).
    int32_t missing = 0;
    int32_t maxLevel = 0;
    bool atMaxLevel = false;
    // The level reached and the bar there (0..1); experience past MaxLevel is dropped.
    int32_t level = 0;
    int32_t cur = 0;
    float bar = 0.0f;
    int32_t hpGain = 0;
    int32_t attackGain = 0;
    bool levelRise() const { return level > startLevel; }
    int32_t startLevel = 0;
  };

  static Result Of(const Card& target, const Materials& materials);

  // The skill-up chance of the materials on the target, 0..1, in float (two materials of 10
  // make 0.19).
  static float SkillChance(const Card& target, const Materials& materials);
  // "19%": the chance times 100, truncated.
  static std::string ChanceText(float chance);
  // The bar of a level with cur experience in it: cur / CardExp, full when the level's row is
  // missing or its CardExp is 0 or below.
  static float BarOf(int32_t level, int32_t cur);
  // The current bar of a card: its level's bar, 0 at MaxLevel.
  static float CurrentBar(const Card& card);
  // The card's MaxLevel, 0 when its Card row is missing.
  static int32_t MaxLevelOf(const Card& card);
  // CardExp of a level, 0 or below for a missing row.
  static int32_t CardExpOf(int32_t level);

  static constexpr char kSeparator = '/';
};
