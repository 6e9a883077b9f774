/*
 * Binds the flight-end message to its handler, which passes a still existing projectile on to the
 * skill if the weak owner can be locked.
 */
#include "battle/skills/SkillEffectScript.h"

#include <string>

#include "battle/skills/SkillProjectile.h"

void SkillEffectScript::Messages(eng::MessageTable<SkillEffectScript>& t) {
  t.On(std::string(OnProjectileFlyCompleteMessage), &SkillEffectScript::OnProjectileFlyComplete);
}

void SkillEffectScript::OnProjectileFlyComplete(eng::Ref<eng::GameObject> projectile) {
  if (!projectile) return;
  if (auto skill = owner.lock()) skill->OnProjectileFlyComplete(projectile);
}
