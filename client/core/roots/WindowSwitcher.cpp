/*
 * Holds the steps ActiveWindow calls: Load fetches a window, Place runs once after a successful
 * load, and Show runs at each switch to it.
 */
#include "core/roots/WindowSwitcher.h"

#include <string>

#include "core/roots/ResourceManager.h"
#include "engine/Transform.h"

eng::Ref<eng::GameObject> WindowSwitcher::Load(std::string_view prefab) {
  return ResourceManager::get_Instance()->LoadWindow(std::string(prefab));
}

void WindowSwitcher::Place(const eng::Ref<eng::GameObject>& window, const eng::Ref<eng::GameObject>& windowRoot,
                           const Manner& manner) {
  window->transform()->SetParent(windowRoot ? windowRoot->transform() : eng::Ref<eng::Transform>(), false);
  window->transform()->SetLocalScale(eng::Vector3::one());
  // With kMainScene, activation is left to Show, which ActiveWindow calls after the indexes have
  // moved.
  if (manner.showOnLoad) {
    window->SetActive(true);
  } else {
    window->transform()->SetLocalPosition({});
  }
}

void WindowSwitcher::Show(const eng::Ref<eng::GameObject>& window, const Manner& manner) {
  if (manner.worldOrigin) {
    window->transform()->SetPosition({});
  } else {
    window->transform()->SetLocalPosition({});
  }
  window->SetActive(true);
}
