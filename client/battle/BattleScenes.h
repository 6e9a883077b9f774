#pragma once
#include <string_view>

// The battle scene, registered by name with the engine: the replay's roots and every object
// the driver's fields name (twelve slots, background, buttons, top bar, banners, result).
class BattleScenes {
 public:
  static constexpr std::string_view FieldObjectName = "Field";
  static constexpr std::string_view ForwardButtonName = "ForwardButton";
  static constexpr std::string_view AccelerateButtonName = "AccelerateButton";
  static constexpr std::string_view AutoForwardButtonName = "AutoForwardButton";
  static constexpr std::string_view BackgroundName = "Background";
  static constexpr std::string_view CameraObjectName = "Main Camera";

  // Registers the battle scene unless one of that name is registered already.
  static void Register();
};
