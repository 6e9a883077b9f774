#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/skills/Skill.h"

namespace Games::LogicObject {

class BattleCard;

// The registry and factory of the cards' skills, one for the process.
class SkillManager {
 public:
  std::vector<std::shared_ptr<Skill>> skillList;

  static SkillManager* GetMe();
  // The skill of the kind (0 direct, 1 projectile, 2 stretch, 3 combined) for the card; null
  // with an error line for any other kind or a skill without its SkillDisplay row.
  Skill* CreateSkill(BattleCard* card, int32_t skillId, int32_t type);
  void DestroySkill(Skill* skill);
  // End of the battle scene.
  void OnDestroy();
};

}  // namespace Games::LogicObject
