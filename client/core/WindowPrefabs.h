#pragma once
#include <string>
#include <string_view>

#include "engine/Ref.h"

namespace eng {
class GameObject;
}

// The window prefabs of the two menu scenes, by window name under the window folder. Windows
// whose screens are not built yet are empty placeholders under their final names.
class WindowPrefabs {
 public:
  static constexpr std::string_view kFolder = "Window/";

  static std::string PathOf(std::string_view windowName);
  // A new instance of the named window; null with an error log when there is none.
  static eng::Ref<eng::GameObject> Load(std::string_view windowName);
  // Registers a placeholder for every window of both scenes.
  static void Register();
};
