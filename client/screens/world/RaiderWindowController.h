#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

// Window 17 of the main scene: opens the strategy page in the web box and hides itself at once,
// so the page lies over whatever window is active.
class RaiderWindowController : public eng::Script<RaiderWindowController> {
 public:
  static constexpr std::string_view kCancel = "Cancel";

  eng::Ref<eng::GameObject> sceneRoot;

  // The strategy page's address: the strategy_url login setting.
  static std::string strategyUrl();

  static void Messages(eng::MessageTable<RaiderWindowController>& t);

  void Awake() override;
  void OnEnable() override;
  void Cancel();
};
