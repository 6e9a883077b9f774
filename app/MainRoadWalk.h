#pragma once
#include <iosfwd>
#include <string>

#include "core/MainUILogic.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// A scripted player for the run command: after each frame it looks at the screen, prints each
// scene, window, pop-up and web page it reaches with the texts shown, presses login once the
// server list is in, and reports whether the main scene's main window came up.
class MainRoadWalk {
 public:
  enum class State { Walking, Arrived, Failed };

  explicit MainRoadWalk(std::ostream& out) : out_(out) {}
  virtual ~MainRoadWalk() = default;

  // Looks at the screen after a frame; the state tells whether the walk is over.
  State AfterFrame();
  // Ends a walk that ran out of time, printing where it stood.
  void GiveUp();
  State state() const { return state_; }

 protected:
  virtual void LookAtLoginScene();
  virtual void LookAtMainScene();
  // The bar's name, level, energy against cap, money and diamonds; the team's slot levels
  // ("-" for an empty slot), cost and fight value.
  void PrintBarAndTeam(const MainUILogic& root);
  virtual void LookAtBattleScene() {}
  // Prints the window's name once it becomes current, with the texts its labels show.
  void ReachWindow(const std::string& window, const eng::Ref<eng::GameObject>& holder);
  void Fail(const std::string& reason);
  // The controller of a loaded window of the main scene; none while it is not loaded.
  template <class C>
  static eng::Ref<C> Window(const MainUILogic& root, MainUILogic::ChildIndex index) {
    const auto window = root.getController(index);
    return window ? window->GetComponent<C>() : eng::Ref<C>();
  }

  std::ostream& out_;
  State state_ = State::Walking;
  std::string window_;

 private:
  void LookAtPopup();
  void LookAtWebPage();

  std::string scene_;
  std::string popup_;
  std::string webPage_;
  bool listShown_ = false;
  bool loginPressed_ = false;
};
