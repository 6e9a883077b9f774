#pragma once
#include <iosfwd>
#include <string>

#include "MainRoadWalk.h"

// The main road's login, then the main menu as a player goes through it: the notice bar's
// text, the task list with one reward claimed and its pop-up confirmed, a gift code redeemed
// from the team tab, the more menu with the settings saved, the strategy and notice pages and
// the handbook, then logout and a guest login back to the main screen. Each step is printed; a
// step that cannot be taken says why.
class TasksWalk : public MainRoadWalk {
 public:
  // The gift code the local game server honours by default.
  static constexpr const char* kGiftCode = "WELCOME";

  explicit TasksWalk(std::ostream& out) : MainRoadWalk(out) {}

 private:
  enum class Step {
    Main,
    Tasks,
    Claim,
    Reward,
    Gift,
    Redeem,
    Received,
    Menu,
    Settings,
    Saved,
    Strategy,
    Notice,
    Handbook,
    Logout,
    Relogin,
    Back,
    Done
  };

  void LookAtLoginScene() override;
  void LookAtMainScene() override;
  void TakeStep(MainUILogic& root);
  bool Tap(const eng::Ref<eng::GameObject>& target, const std::string& what);

  Step step_ = Step::Main;
  bool reloginPressed_ = false;
};
