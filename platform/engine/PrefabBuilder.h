#pragma once
#include <string>

#include "engine/Ref.h"

namespace eng {

class GameObject;
class Transform;

// Handed to a prefab's builder: it makes the root and the named children, adds components
// and wires fields. Nothing is woken while it runs.
class PrefabBuilder {
 public:
  // The prefab's root; call once.
  Ref<GameObject> Root(std::string name);
  Ref<GameObject> Child(Ref<GameObject> parent, std::string name);
  Ref<GameObject> root() const { return root_; }

 private:
  friend class PrefabAsset;
  explicit PrefabBuilder(Transform* staging) : staging_(staging) {}
  Transform* staging_;
  Ref<GameObject> root_;
};

}  // namespace eng
