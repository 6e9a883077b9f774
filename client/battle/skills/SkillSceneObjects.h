#pragma once
#include <string_view>

#include "engine/GameObject.h"

// The battle scene's objects that the skills find at initialisation: the projectile relay
// template (tagged, carrying a SkillEffectScript) and the object the combined attack sends
// its shake messages to. The scene builder calls Build once on its root.
class SkillSceneObjects {
 public:
  static constexpr std::string_view RelayTemplateName = "SkillEffectRelay";
  static constexpr std::string_view RelayPrefabPath = "Battle/SkillEffectRelay";

  // Adds each object under the root unless the scene has it already.
  static void Build(const eng::Ref<eng::GameObject>& root);
};
