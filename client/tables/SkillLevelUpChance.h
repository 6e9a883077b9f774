#pragma once
#include <cstdint>
#include <span>

namespace QvGame::Table {

// The chance that feeding material cards raises a card's skill level.
class SkillLevelUpChance {
 public:
  struct Material {
    int32_t templateId;
    int32_t star;
    int32_t skillLevel;
  };

  // 1 - the product of (1 - p / 100) over the materials whose SkillVol skill has the target's
  // UpdateRule, with p = Skillupdate[star].Chance + SkillChance[material level - 1] +
  // Skillbasicchance[1].BasicChance[target level - 1]; 0 when none qualifies. A missing card,
  // skill or percentage row makes that card (or the target) count for nothing. Computed in float,
  // as the level-up screen shows it: two materials of 10 give 0.19 (a double gives 0.18999...).
  static float Of(int32_t targetTemplateId, int32_t targetSkillLevel, std::span<const Material> materials);
};

}  // namespace QvGame::Table
