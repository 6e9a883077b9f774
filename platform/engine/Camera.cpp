/*
 * Finds the main camera by tag, passing over tagged objects without a Camera.
 */
#include "engine/Camera.h"

#include "engine/GameObject.h"

namespace eng {

Ref<Camera> Camera::main() {
  for (auto& go : GameObject::FindGameObjectsWithTag(kMainCameraTag))
    if (auto cam = go->GetComponent<Camera>()) return cam;
  return {};
}

}  // namespace eng
