#pragma once
#include <string>
#include <string_view>

#include "core/roots/MainUILogic.h"

// The window prefabs of the two menu scenes, by window name under the window folder. Windows
// whose screens are not built yet are empty placeholders under their final names.
class WindowPrefabs {
 public:
  static std::string PathOf(std::string_view windowName);
  // The path of a main-scene window.
  static std::string PathOf(MainUILogic::ChildIndex window);
  // Registers a placeholder for every window of both scenes.
  static void Register();
};
