/*
 * Builds skills by kind number, keeps them alive in skillList and destroys them singly or all
 * together at the scene's end. The list holds the shared ownership while callers get a plain
 * pointer, so a pointer from CreateSkill must not be used after DestroySkill or OnDestroy.
 */
#include "battle/skills/SkillManager.h"

#include <algorithm>
#include <string>

#include "battle/skills/SkillCombine.h"
#include "battle/skills/SkillDirect.h"
#include "battle/skills/SkillProjectile.h"
#include "battle/skills/SkillStretch.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

namespace Games::LogicObject {

SkillManager* SkillManager::GetMe() {
  static SkillManager manager;
  return &manager;
}

Skill* SkillManager::CreateSkill(BattleCard* card, int32_t skillId, int32_t type) {
  eng::Debug::Log("skill " + std::to_string(skillId) + " of kind " + std::to_string(type));
  std::shared_ptr<Skill> skill;
  // The kinds after the direct one initialise once shared, since their callbacks hold the
  // skill weakly.
  auto shared = [&](auto made) {
    made->Init();
    return made;
  };
  switch (type) {
    case 0: skill = std::make_shared<SkillDirect>(card, skillId); break;
    case 1: skill = shared(std::make_shared<SkillProjectile>(card, skillId)); break;
    case 2: skill = shared(std::make_shared<SkillStretch>(card, skillId)); break;
    case 3: skill = shared(std::make_shared<SkillCombine>(card, skillId)); break;
    default:
      eng::Debug::LogError("skill kind " + std::to_string(type) + " does not exist (skill " + std::to_string(skillId) +
                           "); its hits land without their show");
      return nullptr;
  }
  if (!skill->skilldata) return nullptr;  // no SkillDisplay row: the card has no such skill
  skillList.push_back(skill);
  return skill.get();
}

void SkillManager::DestroySkill(Skill* skill) {
  if (!skill) return;
  auto it = std::find_if(skillList.begin(), skillList.end(), [skill](const auto& s) { return s.get() == skill; });
  if (it == skillList.end()) return;
  // The copy keeps the skill alive after its entry is erased, so Destroy runs on a live object
  // that is no longer registered.
  auto keep = *it;
  skillList.erase(it);
  keep->Destroy();
}

void SkillManager::OnDestroy() {
  // Looping over a copy means that a Destroy which changes skillList, for instance through
  // DestroySkill, cannot invalidate the iteration.
  const auto snapshot = skillList;
  for (const auto& skill : snapshot) skill->Destroy();
  skillList.clear();
  eng::Resources::UnloadUnusedAssets();
}

}  // namespace Games::LogicObject
