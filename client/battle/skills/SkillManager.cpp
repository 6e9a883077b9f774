#include "battle/skills/SkillManager.h"

#include <algorithm>
#include <string>

#include "battle/skills/SkillDirect.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

namespace Games::LogicObject {

SkillManager* SkillManager::GetMe() {
  static SkillManager manager;
  return &manager;
}

Skill* SkillManager::CreateSkill(BattleCard* card, int32_t skillId, int32_t type) {
  eng::Debug::Log("skill " + std::to_string(skillId) + " of kind " + std::to_string(type));
  if (type != 0) {
    // Projectile, stretch and combined kinds play with the skills still to come.
    eng::Debug::LogError("skill kind " + std::to_string(type) + " is not played (skill " +
                         std::to_string(skillId) + ")");
    return nullptr;
  }
  auto skill = std::make_shared<SkillDirect>(card, skillId);
  if (!skill->skilldata) return nullptr;  // no SkillDisplay row: the card has no such skill
  skillList.push_back(skill);
  return skill.get();
}

void SkillManager::DestroySkill(Skill* skill) {
  if (!skill) return;
  auto it = std::find_if(skillList.begin(), skillList.end(), [skill](const auto& s) { return s.get() == skill; });
  if (it == skillList.end()) return;
  auto keep = *it;
  skillList.erase(it);
  keep->Destroy();
}

void SkillManager::OnDestroy() {
  const auto snapshot = skillList;
  for (const auto& skill : snapshot) skill->Destroy();
  skillList.clear();
  eng::Resources::UnloadUnusedAssets();
}

}  // namespace Games::LogicObject
