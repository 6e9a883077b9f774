#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "MainRoadWalk.h"

// The main road's login, then the main menu as a player goes through it: the notice bar's
// text, the task list with one reward claimed and its pop-up confirmed, back to the team tab and
// a gift code redeemed there, the more menu with the settings saved, the strategy and notice
// pages opened and closed and the handbook, back to the main window and its more menu again,
// then logout and a guest login back to the main screen. Each step is printed; a
// step that cannot be taken says why.
class TasksWalk : public MainRoadWalk {
 public:
  // The gift code the local game server honours by default.
  static constexpr const char* kGiftCode = "WELCOME";

  explicit TasksWalk(std::ostream& out) : MainRoadWalk(out, "tasks") {}

 private:
  void LookAtLoginScene() override;
  std::vector<Step> Steps() override;

  bool loggedOut_ = false;
  bool reloginPressed_ = false;
};
