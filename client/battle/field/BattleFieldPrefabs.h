#pragma once
#include <string_view>

// The battlefield's prefabs: the card actor's card and the skill name banner.
class BattleFieldPrefabs {
 public:
  static constexpr std::string_view CardPrefabPath = "Battle/CardBattle";
  static constexpr float kAttackClipSeconds = 0.5f;
  static constexpr float kBeHitClipSeconds = 0.25f;
  static constexpr float kSkillNameSeconds = 1.5f;

  // Registers each prefab unless its path is registered already.
  static void Register();
};
