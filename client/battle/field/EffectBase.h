#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Games::LogicObject {

// An effect descriptor: its object, library, clip and sound. Nothing creates one; the skills
// keep their effect data themselves.
class EffectBase {
 public:
  eng::Ref<eng::GameObject> effectobj() const { return effectobj_; }
  void Seteffectobj(eng::Ref<eng::GameObject> go) { effectobj_ = std::move(go); }
  const std::string& animlib() const { return animlib_; }
  void Setanimlib(std::string lib) { animlib_ = std::move(lib); }
  const std::string& animation() const { return animation_; }
  void Setanimation(std::string clip) { animation_ = std::move(clip); }
  const std::string& music() const { return music_; }
  void Setmusic(std::string sound) { music_ = std::move(sound); }

 private:
  eng::Ref<eng::GameObject> effectobj_;
  std::string animlib_;
  std::string animation_;
  std::string music_;
};

}  // namespace Games::LogicObject
