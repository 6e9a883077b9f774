#pragma once
#include <iosfwd>
#include <string>

#include "MainRoadWalk.h"

// The main road as a brand-new account plays it: after the guest login the story window, tapped
// page by page, the stored first fight in the battle scene, then the starting card choice,
// taken by its confirm button and the pop-up's yes. It arrives at the main screen in tutorial
// step 101; each window, page and pop-up it meets is printed, and a walk that stops short says
// where.
class NewPlayerWalk : public MainRoadWalk {
 public:
  explicit NewPlayerWalk(std::ostream& out) : MainRoadWalk(out) {}

 private:
  void LookAtLoginScene() override;
  void LookAtMainScene() override;
  void LookAtBattleScene() override;
  void LookAtStory();
  void LookAtCardChoice();

  std::string pages_;
  int storyTapped_ = -1;
  bool confirmPressed_ = false;
  bool yesPressed_ = false;
  bool fightShown_ = false;
};
