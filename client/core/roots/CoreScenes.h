#pragma once

// The start scene (the logo), the login scene and the main scene, registered by name with the
// engine.
class CoreScenes {
 public:
  static constexpr const char* CameraName = "Main Camera";
  static constexpr const char* LogoName = "Logo";
  static constexpr const char* UIRootName = "UI Root";
  // Both menu scenes hang their windows' root and the tutorial's overlay under the UI root,
  // at unit scale, so that the overlay's arrow shares the screens' space. The tutorial finds
  // the root by its tag and hangs its director under the anchor.
  static constexpr const char* UIRootTag = "UIRoot";
  static constexpr const char* GuideAnchorName = "GuideAnchor";
  static constexpr const char* FpsLabelName = "FPS";
  static constexpr const char* LoginRootName = "LoginLogic";
  static constexpr const char* WindowRootName = "WindowRoot";
  // The main scene's bar: the main window object, which screens find by its tag.
  static constexpr const char* MainBarName = "MainBar";

  static void Register();
};
