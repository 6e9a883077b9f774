/*
 * Creates the objects a prefab's builder asks for. The root goes under the staging transform and
 * children hang below it, so the whole tree stays staged until its owner moves the root.
 */
#include "engine/PrefabBuilder.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace eng {

Ref<GameObject> PrefabBuilder::Root(std::string name) {
  // A second root would be lost to the prefab, which keeps one handle, so it joins the first as a
  // child.
  if (root_) {
    Debug::LogError("a prefab has one root; '" + name + "' made a child of '" + root_->name() + "'");
    return Child(root_, std::move(name));
  }
  root_ = GameObject::Create(std::move(name));
  root_->transform()->SetParent(Ref<Transform>(staging_), false);
  return root_;
}

Ref<GameObject> PrefabBuilder::Child(Ref<GameObject> parent, std::string name) {
  auto child = GameObject::Create(std::move(name));
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

}  // namespace eng
