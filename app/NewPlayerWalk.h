#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "MainRoadWalk.h"

class GuideBasic;
class GuidePlayer;

// The road of a brand-new account through the whole tutorial, as steps that follow the lessons.
// After the guest login: the story window, its words printed and tapped page by page; the stored
// first fight in the battle scene; the starting card choice, its greeting's next button, its
// confirm button and the pop-up's yes. From there on one step follows the tutorial's overlay as a
// player would, taken again until step 900: the next button while a speech shows, the object the
// arrow points at, the drag lesson's card dragged onto the raised slot, yes on a pop-up, and,
// where no lesson asks anything, the buttons of the windows after a fight; in the battle scene it
// presses the next-fight button. It prints each window, tutorial step, speech and pointed object,
// and the friendship window's assist player (the friendship lesson asks them, and the way home of
// a later stage does not ask them again), and arrives once the main screen shows at step 900; a
// run that meets an account past the tutorial arrives there at once. A walk that stops short says
// where, with the tutorial step, the lesson's sub-step and its target: the server not answering
// or a lost fight ends it at once, nothing moving (a refused request, say) once kStallSeconds of
// game time passed.
class NewPlayerWalk : public MainRoadWalk {
 public:
  explicit NewPlayerWalk(std::ostream& out) : MainRoadWalk(out, "new-player") {}

  static constexpr float kStallSeconds = 20.0f;
  // Past the next-fight button's window of real time, within which a press is ignored.
  static constexpr float kForwardMargin = 0.1f;

  void GiveUp() override;

 private:
  void LookAtLoginScene() override;
  void LookAtMainScene() override;
  void LookAtBattleScene() override;
  std::vector<Step> Steps() override;
  // In the tutorial the walk leads the windows after a fight itself.
  bool TakeWayHome(MainUILogic& root) override;
  // Prints the story's pages as they show and taps each once; the closing picture slides on its
  // own into the fight.
  void ReadStory();
  // Does what the lesson asks in the main scene; true once the main screen shows at the end.
  bool FollowLesson(MainUILogic& root);
  // Prints the tutorial step when it changed.
  void PrintStep();
  // Prints what the overlay shows and does what it asks, once for each thing it shows; false
  // when it asks nothing (hidden, or an arrow on nothing yet).
  bool FollowOverlay();
  void DragOntoSlot(const eng::Ref<eng::GameObject>& card);
  // The result, friendship and defeat windows' buttons, when no lesson asks anything.
  void LeaveFightWindows(MainUILogic& root);
  // Yes on a pop-up, once each time one opens; the server not answering stops the walk.
  void AnswerPopup();
  // Stops the walk when `state` stayed the same for kStallSeconds of game time.
  void WatchProgress(const std::string& state);
  // Fails, naming the tutorial step, the running lesson, its sub-step and target.
  void Stop(const std::string& reason);

  std::string pages_;
  int storyTapped_ = -1;
  bool inBattle_ = false;
  int32_t step_ = -1;
  // The overlay's state last printed, and the one last acted on.
  std::string shown_;
  std::string acted_;
  // The window whose button was last pressed, while it shows.
  std::string pressedIn_;
  bool boxAnswered_ = false;
  std::string progress_;
  float progressSince_ = 0.0f;
  float lastForward_ = -1000.0f;
};
