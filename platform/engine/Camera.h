#pragma once
#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace eng {

// A camera draws nothing here; the main one parents the pop-ups of its scene.
class Camera : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";
  // The camera of the first active object tagged "MainCamera"; null when there is none.
  static Ref<Camera> main();
};

}  // namespace eng
