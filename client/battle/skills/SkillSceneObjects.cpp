/*
 * Puts the two scene objects that the skills look up under the given root: the relay template,
 * found by tag, and the shake object, found by name. Each is searched for first, so a repeated
 * call adds no second one while the first can be found.
 */
#include "battle/skills/SkillSceneObjects.h"

#include <string>

#include "battle/field/ShakeCamera.h"
#include "battle/skills/SkillCombine.h"
#include "battle/skills/SkillEffectScript.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Resources.h"
#include "engine/Transform.h"

void SkillSceneObjects::Build(const eng::Ref<eng::GameObject>& root) {
  if (!eng::GameObject::FindWithTag(SkillEffectScript::RelayTag)) {
    // Built from a prefab, since each projectile skill instantiates a copy of it.
    if (!eng::Prefabs::Has(RelayPrefabPath)) {
      // Has guards the registration, so Build can run again while the prefab is still registered
      // under this path.
      eng::Prefabs::Add(std::string(RelayPrefabPath), [](eng::PrefabBuilder& b) {
        auto relay = b.Root(std::string(RelayTemplateName));
        relay->SetTag(std::string(SkillEffectScript::RelayTag));
        relay->AddComponent<SkillEffectScript>();
      });
    }
    if (auto relay = eng::Object::Instantiate(eng::Resources::Load(RelayPrefabPath)))
      relay->transform()->SetParent(root->transform(), false);
  }
  if (!eng::GameObject::Find(Games::LogicObject::SkillCombine::ShakeTargetName)) {
    auto shake = eng::GameObject::Create(std::string(Games::LogicObject::SkillCombine::ShakeTargetName));
    shake->AddComponent<ShakeCamera>();
    shake->transform()->SetParent(root->transform(), false);
  }
}
