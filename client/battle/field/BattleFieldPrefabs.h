#pragma once
#include <string_view>

// The battlefield's prefabs: the card (actor, widget and drag, with its tweens on game time
// and its march clip), the skill name banner, the combined-attack portrait and the revive
// effect.
class BattleFieldPrefabs {
 public:
  static constexpr std::string_view CardPrefabPath = "Battle/CardBattle";
  static constexpr float kAttackClipSeconds = 0.5f;
  static constexpr float kBeHitClipSeconds = 0.25f;
  static constexpr float kSkillNameSeconds = 1.5f;
  // The ghost of a dying card: with the 1 s pickup clip a drop reaches the top bar within
  // 1.5 s of game time after the death.
  static constexpr float kSkeletonSeconds = 0.4f;
  static constexpr float kSkeletonRise = 40.0f;
  static constexpr float kDeadMarkBlinkSeconds = 0.5f;

  // Registers each prefab unless its path is registered already.
  static void Register();
};
