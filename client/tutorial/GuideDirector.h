#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"

class GuidePlayer;
class MainUILogic;

// Turns a tutorial step into its running step script: it finds the overlay and the main scene
// root, picks the step's script and starts it. An engine component, one per scene: it hangs
// under the tagged UI root with the overlay window below it, and goes with its scene.
// Main thread only.
class GuideDirector : public eng::Script<GuideDirector> {
 public:
  // The director hangs under the tagged UI root's anchor (CoreScenes::UIRootTag and
  // CoreScenes::GuideAnchorName), the overlay below it.
  static constexpr std::string_view kObjectName = "GuideDirector";
  // The overlay below the tagged UI root.
  static constexpr std::string_view kOverlayPath = "GuideAnchor/GuideDirector/GuideWindow";
  // The overlay sits this far in front of the windows.
  static constexpr float kOverlayZ = -200.0f;

  eng::Ref<GuidePlayer> guidePlayer;
  eng::Ref<MainUILogic> mainUILogic;

  // The live instance, else the first in the scene, else a new one with the overlay window
  // below it. Without the tagged UI root (or its child) it is made at the scene's root, with
  // an error; without the overlay prefab it has no overlay (error log), and the scripts it
  // starts log what they could not show.
  static eng::Ref<GuideDirector> get_Instance();

  // Starts the script of the step (none for 105, 200, 900, 901 and other values).
  void ShowGuide(int32_t step, int32_t sub);
  // Finds the main scene root and the overlay; false when either is missing.
  bool Init();

 private:
  static eng::Ref<GuideDirector> instance_;
};
