#pragma once
#include <string_view>

// Where the battle finds its art among the resources. Table cells (AttackLib, BehitLib,
// ProjectileLib, BuffLib, SceneLib) name registry keys below these prefixes, never files.
class BattleArtPaths {
 public:
  // Sprite animation libraries of skills (attack, flight and hit clips).
  static constexpr std::string_view SkillAnimPathPrefix = "Battle/SkillAnim/";
  // Sprite animation libraries of status effects.
  static constexpr std::string_view BuffAnimPathPrefix = "Battle/BuffAnim/";
  // Sprite collections of the stage backgrounds: prefix, SceneLib, suffix.
  static constexpr std::string_view SceneCollectionPrefix = "Battle/Scene/";
  static constexpr std::string_view SceneCollectionSuffix = "_sprites";
};
