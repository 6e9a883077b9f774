#pragma once
#include <cstdint>
#include <map>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

// Root of the login scene: owns its windows and decides, from the tutorial step, whether the
// scene opens with the server choice or a new player's card choice.
class LoginLogic : public eng::Script<LoginLogic> {
 public:
  enum class ChildIndex : int32_t { None = -1, Splash = 0, CardChoose = 1, CardInfo = 2, Guide = 3 };
  static constexpr int32_t kWindowCount = 4;
  static std::string_view ChildIndexName(ChildIndex index);

  // Click counters of the login screen, cleared when the scene starts.
  static constexpr std::string_view LoginClickKey = "LoginClick";
  static constexpr std::string_view ServerListClickKey = "ServerListClick";

  static void Messages(eng::MessageTable<LoginLogic>& t);

  eng::Ref<eng::GameObject> windowRoot;
  std::map<ChildIndex, eng::Ref<eng::GameObject>> windows;
  ChildIndex previousIndex = ChildIndex::None;
  ChildIndex currentIndex = ChildIndex::None;

  static bool needReset;
  static bool firstRun;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ActiveWindow(ChildIndex index);
  void backToPreviousWindow();
  void resetLoginWindow();

  void OnSplashWindow() { ActiveWindow(ChildIndex::Splash); }
  void OnCardChooseWindow() { ActiveWindow(ChildIndex::CardChoose); }
  void OnCardInfoWindow() { ActiveWindow(ChildIndex::CardInfo); }
  void OnGuideWindow() { ActiveWindow(ChildIndex::Guide); }

  static void ResetForTests();
};
