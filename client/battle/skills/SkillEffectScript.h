#pragma once
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

namespace Games::LogicObject {
class SkillProjectile;
}

// The projectile relay: iTween reports the end of a flight by message to this object, which
// hands it to its projectile skill. The battle scene holds one template under RelayTag; each
// projectile skill keeps its own copy under its card.
class SkillEffectScript : public eng::Script<SkillEffectScript> {
 public:
  static constexpr std::string_view RelayTag = "SkillEffectRelay";
  static constexpr std::string_view OnProjectileFlyCompleteMessage = "OnProjectileFlyComplete";

  // The skill reported to; a destroyed skill is never called.
  std::weak_ptr<Games::LogicObject::SkillProjectile> owner;

  static void Messages(eng::MessageTable<SkillEffectScript>& t);

  void SetOwner(std::weak_ptr<Games::LogicObject::SkillProjectile> skill) { owner = std::move(skill); }
  // Forwards the flight's end while the projectile object still exists.
  void OnProjectileFlyComplete(eng::Ref<eng::GameObject> projectile);
};
