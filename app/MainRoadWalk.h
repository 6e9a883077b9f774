#pragma once
#include <iosfwd>
#include <string>

// A scripted player for the run command: after each frame it looks at the screen, prints each
// scene, window and pop-up it reaches with the texts shown, presses login once the server list
// is in, and reports whether the main scene's main window came up.
class MainRoadWalk {
 public:
  enum class State { Walking, Arrived, Failed };

  explicit MainRoadWalk(std::ostream& out) : out_(out) {}

  // Looks at the screen after a frame; the state tells whether the walk is over.
  State AfterFrame();
  // Ends a walk that ran out of time, printing where it stood.
  void GiveUp();
  State state() const { return state_; }

 private:
  void LookAtLoginScene();
  void LookAtMainScene();
  void LookAtPopup();
  void Fail(const std::string& reason);

  std::ostream& out_;
  State state_ = State::Walking;
  std::string scene_;
  std::string window_;
  std::string popup_;
  bool listShown_ = false;
  bool loginPressed_ = false;
};
