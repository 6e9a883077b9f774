#pragma once
#include "engine/Ref.h"
#include "engine/Script.h"

namespace eng {
class GameObject;
}

// Root of the login scene. For now it only starts the game; its windows come with the
// scene-roots work.
class LoginLogic : public eng::Script<LoginLogic> {
 public:
  eng::Ref<eng::GameObject> windowRoot;

  void Start() override;
};
