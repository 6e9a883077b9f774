#pragma once
#include <string>

#include "engine/Ref.h"

namespace eng {

class GameObject;

// A text picture of the live object tree: one line per object (name, inactive mark, tag,
// placement) and one per component with its key state.
class HierarchyDump {
 public:
  static std::string Dump(Ref<GameObject> root);
  // Every root of the scene, persistent ones included.
  static std::string DumpScene();
};

}  // namespace eng
