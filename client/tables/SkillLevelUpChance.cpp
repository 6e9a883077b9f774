/*
 * Combines the materials' separate chances into one by multiplying their chances of failure and
 * taking the product from one. Target and materials are compared through the skill each card names
 * in SkillVol.
 */
#include "tables/SkillLevelUpChance.h"

#include "tables/TableManager.h"

namespace QvGame::Table {

namespace {

constexpr int32_t kBasicChanceRow = 1;

const Tab_Skill* VolatileSkillOf(int32_t templateId) {
  const Tab_Card* card = TableManager::GetCardByID(templateId);
  return card == nullptr ? nullptr : TableManager::GetSkillByID(card->get_SkillVol());
}

}  // namespace

float SkillLevelUpChance::Of(int32_t targetTemplateId, int32_t targetSkillLevel, std::span<const Material> materials) {
  const Tab_Skill* targetSkill = VolatileSkillOf(targetTemplateId);
  if (targetSkill == nullptr) return 0.0f;
  const Tab_Skillbasicchance* basic = TableManager::GetSkillbasicchanceByID(kBasicChanceRow);
  // Levels start at 1 but the columns at 0, so level 1 reads column 0. Without the basic row the
  // base is 0 and materials still count.
  const int32_t base = basic == nullptr ? 0 : basic->GetBasicChancebyIndex(targetSkillLevel - 1);

  float failure = 1.0f;
  bool anyQualifies = false;
  for (const Material& material : materials) {
    const Tab_Skill* skill = VolatileSkillOf(material.templateId);
    if (skill == nullptr || skill->get_UpdateRule() != targetSkill->get_UpdateRule()) continue;
    const Tab_Skillupdate* update = TableManager::GetSkillupdateByID(material.star);
    if (update == nullptr) continue;
    anyQualifies = true;
    const int32_t percent = update->get_Chance() + update->GetSkillChancebyIndex(material.skillLevel - 1) + base;
    // Materials of 10 and 20 percent leave 0.9 * 0.8 = 0.72 for failure, so the result is 0.28.
    failure *= 1.0f - static_cast<float>(percent) / 100.0f;
  }
  return anyQualifies ? 1.0f - failure : 0.0f;
}

}  // namespace QvGame::Table
