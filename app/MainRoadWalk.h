#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "core/MainUILogic.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// A scripted player for the run command: after each frame it looks at the screen, prints each
// scene, window, pop-up and web page it reaches with the texts shown, presses login once the
// server list is in, and once the main scene's main window is up fights the first stage as the
// pre-battle screen would start it: the speed button pressed up to 3, the next-fight button
// pressed when shown, every fight's phases, requests and result printed. It arrives when the
// main scene shows the result window after the stage.
class MainRoadWalk {
 public:
  enum class State { Walking, Arrived, Failed };

  explicit MainRoadWalk(std::ostream& out);
  virtual ~MainRoadWalk();

  // Looks at the screen after a frame; the state tells whether the walk is over.
  State AfterFrame();
  // Ends a walk that ran out of time, printing where it stood.
  void GiveUp();
  State state() const { return state_; }

 protected:
  virtual void LookAtLoginScene();
  virtual void LookAtMainScene();
  // Prints the main scene's current window; true once, when the main window first comes up
  // (after printing the bar, the team and "main screen reached").
  bool ReachMainScreen();
  // The bar's name, level, energy against cap, money and diamonds; the team's slot levels
  // ("-" for an empty slot), cost and fight value.
  void PrintBarAndTeam(const MainUILogic& root);
  virtual void LookAtBattleScene();
  // Prints the window's name once it becomes current, with the texts its labels show.
  void ReachWindow(const std::string& window, const eng::Ref<eng::GameObject>& holder);
  void Fail(const std::string& reason);
  // Whether an object is there and shown in the scene.
  static bool Shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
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
  void StartFight();
  void PrintPhases();

  std::string scene_;
  std::string popup_;
  std::string webPage_;
  bool listShown_ = false;
  bool loginPressed_ = false;
  bool mainReached_ = false;
  bool fightAsked_ = false;
  float lastForwardTap_ = -1000.0f;
  // The replay's phases and requests as they come, printed after the frame.
  class PhasePrinter;
  std::unique_ptr<PhasePrinter> phases_;
};
