#pragma once

// The start scene (the logo), the login scene and the main scene, registered by name with the
// engine.
class CoreScenes {
 public:
  static constexpr const char* CameraName = "Main Camera";
  static constexpr const char* LogoName = "Logo";
  static constexpr const char* UIRootName = "UI Root";
  static constexpr const char* FpsLabelName = "FPS";
  static constexpr const char* LoginRootName = "LoginLogic";
  static constexpr const char* WindowRootName = "WindowRoot";
  // The main scene's bar: the main window object, which screens find by its tag.
  static constexpr const char* MainBarName = "MainBar";

  static void Register();
};
