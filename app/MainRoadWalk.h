#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

class MainController;

// A scripted player for the run command: after each frame it looks at the screen, prints each
// scene, window, pop-up and web page it reaches as a player reads it (the labels by their names,
// once), presses login once the server list is in, and from the main scene's main window takes
// the player's road to the first stage as a list of steps: the stages button, the first chapter,
// the first stage, the first assist candidate, start. In the battle scene it presses the speed
// button up to 3 and the next-fight button when shown, printing each fight's phases, requests,
// any stage prompt that holds it and its outcome ("fight 1: won in 7 turns"). Back in the main
// scene it takes the way home that the game shows: it waits for the result's counters to stop at
// the fight's totals, leaves the result, asks the assist player to be a friend when the
// friendship window offers it and the walk has not asked them before (else goes on), leaves a
// defeat window for the stage list, and goes back to the main window. It arrives at the main
// window after its stage.
//
// A walk takes the game as it finds it: a fight the server resumes at login is played out and
// its way home taken before the walk's own road starts at the main window. Subclasses write
// their road as steps (Steps), or their own LookAtMainScene; they print with the same prefixes
// ("window: ", "  press: ", "  name: text") and press through Press, which presses only what a
// player could and prints the press before the request it sends. The notice page the main scene
// opens over the main window is closed before the walk's road starts. ClientApp ends every walk
// with PrintSummary.
class MainRoadWalk {
 public:
  enum class State { Walking, Arrived, Failed };

  explicit MainRoadWalk(std::ostream& out) : MainRoadWalk(out, "main road") {}
  virtual ~MainRoadWalk();

  // Looks at the screen after a frame; the state tells whether the walk is over.
  State AfterFrame();
  // Ends a walk that ran out of time, naming the walk, its last press and where it stood.
  virtual void GiveUp();
  // The walk's last line: where it ended, game and wall time, requests sent and replies
  // applied, error and warning lines logged.
  virtual void PrintSummary(double wallSeconds) const;
  State state() const { return state_; }
  // Prints each window's labels with their widget names too, beside what the walk prints.
  void SetDump(bool dump) { dump_ = dump; }

 protected:
  // `name` is the walk's as the time-out names it ("the cards walk did not end in time").
  MainRoadWalk(std::ostream& out, std::string name);

  // One step of a road: a label the stop line names, the window it is taken on (None: whichever
  // is open), and what it does there (prints what the window shows and presses); true once it is
  // done, false to be asked again after the next frame. A step is taken on the main scene's
  // windows, or on the login scene's when made by InLogin. A step the game may take itself is
  // passed when a later step's window is open already (and every step between may be passed);
  // no step is taken while a pop-up is open unless it answers it. The last step of a walk that
  // ends on its road sets the walk's state to Arrived.
  struct Step {
    std::string label;
    MainUILogic::ChildIndex window;
    std::function<bool(MainUILogic&)> take;
    bool skippable = false;
    // Taken while a pop-up is open: the step answers it.
    bool overPopup = false;
    // Set for a step of the login scene, taken on `loginWindow` in place of `take`.
    std::function<bool()> takeInLogin = nullptr;
    LoginLogic::ChildIndex loginWindow = LoginLogic::ChildIndex::None;
  };
  // A step of the login scene, on its window (None: whichever is open).
  static Step InLogin(std::string label, LoginLogic::ChildIndex window, std::function<bool()> take,
                      bool skippable = false, bool overPopup = false) {
    return {std::move(label), MainUILogic::ChildIndex::None, nullptr, skippable, overPopup, std::move(take), window};
  }

  // Prints the login scene's window; on the splash, once the server list is in, the version and
  // the servers, then presses login once. Then takes the walk's steps of the login scene (on the
  // splash, once the server list is in and login was pressed).
  virtual void LookAtLoginScene();
  // The preamble to the main screen, then the steps in order (TakeStep), each once its window is
  // open and shows what it fills in (printed by ReachMainWindow); a walk with steps arrives after
  // its last one (the main road's, after the way home from its fight).
  virtual void LookAtMainScene();
  // Prints the main scene's current window as a step finds it; a walk whose steps print the
  // windows they take under names of their own does nothing here.
  virtual void ReachMainWindow(MainUILogic& root);
  // The walk loop: takes the current step when it is the open scene's and its window is open,
  // once no transfer is in flight, no reply waits to be applied and no pop-up is open (or the
  // step answers it). `root` is the main scene's, none in the login scene.
  void TakeStep(MainUILogic* root);
  // The walk's road from the main screen.
  virtual std::vector<Step> Steps();
  // Between steps, a pop-up that offers its OK is answered (one that only says what a step did);
  // by default a pop-up holds the walk where it stands.
  void AnswerPopups() { popups_ = Popups::Answer; }
  // Between steps, a pop-up that offers its OK ends the walk at once: it is the game saying why
  // it does not go on, and its text is in the place named.
  void StopAtPopups() { popups_ = Popups::Stop; }
  // A step's window that has not opened within `frames` frames of the last step ends the walk;
  // by default it is waited for until the walk's time limit.
  void LimitWindowFrames(int frames) { windowFrames_ = frames; }
  // Before the main screen: a purchase a killed run paid, which the store completes as the main
  // scene starts, is credited with its box; true while the walk waits for it or answers the box,
  // as a player would before the notice and its own road.
  bool AnswerLeftOverPurchase();
  // Prints the main scene's current window; true once, when the main window first comes up
  // (after printing the bar, the team and "main screen reached").
  bool ReachMainScreen();
  // The bar's name, level, energy against cap, money and diamonds; the team's slot levels
  // ("-" for an empty slot), cost and fight value.
  void PrintBarAndTeam(const MainUILogic& root);
  virtual void LookAtBattleScene();
  // Prints the window's name once it becomes current (with --dump, also the texts its labels show).
  void ReachWindow(const std::string& window, const eng::Ref<eng::GameObject>& holder);
  virtual void Fail(const std::string& reason);
  // Fails the walk; false, for a step that ends with it.
  bool Failed(const std::string& reason) {
    Fail(reason);
    return false;
  }
  // Presses a button as a player does, printing the press first (what it sets off logs at
  // once). A press no player could make fails the walk with its reason: no such button, a
  // hidden or disabled one, one under a pop-up, or any while a request is in flight.
  bool Press(const eng::Ref<eng::GameObject>& button, const std::string& what);
  // The open scene, window and pop-up.
  static std::string Where();
  // "last press: what", or "no press yet".
  std::string LastPress() const;
  // "; next step: label" while the walk has a step to take; empty when it has none.
  std::string NextStep() const;
  const std::string& name() const { return name_; }
  // A card template's name as the screens show it; "?" without a Card or Appearance row.
  static std::string CardName(int32_t templateId);
  // An owned card as the walks print it: "name (guid G, level L)"; "card G" when not owned.
  static std::string OwnedCard(int64_t guid);
  // Prints the friendship window's assist friend as it shows them; false when it shows none.
  bool PrintAssistFriend(const MainUILogic& root);
  // Whether the walk asked the friendship window's assist friend already (saying so): a player
  // does not ask twice.
  bool AskedBefore(const MainUILogic& root);
  // Presses the friendship window's add-friend button, naming the player asked.
  bool AskToBeFriend(const MainUILogic& root);
  // Takes a fight's way home by the window shown (result, friendship, defeat, stage and chapter
  // lists) until the main window; false when no way home is under way.
  virtual bool TakeWayHome(MainUILogic& root);
  // The text of one of the main bar's labels (its money, diamonds or energy); empty without the
  // bar.
  static std::string BarText(const MainUILogic& root, eng::Ref<eng::GameObject> MainController::*label);
  // A button of the main bar's bottom bar by its name; none without the bar.
  static eng::Ref<eng::GameObject> BarButton(const MainUILogic& root, std::string_view name);
  // Whether an object is there and shown in the scene.
  static bool Shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
  // The controller of a loaded window of the main scene; none while it is not loaded.
  template <class C>
  static eng::Ref<C> Window(const MainUILogic& root, MainUILogic::ChildIndex index) {
    const auto window = root.getController(index);
    return window ? window->GetComponent<C>() : eng::Ref<C>();
  }

  // Whether the walk took its last step (the main road's: start, whose fight comes next).
  bool StepsTaken() const { return stepsLoaded_ && step_ >= steps_.size(); }
  // Whether the main window has come up (ReachMainScreen said so).
  bool MainReached() const { return mainReached_; }
  // A transfer is in flight, or a game request's reply is not applied yet: no step is taken.
  static bool Busy();
  // The topmost pop-up, which takes every touch outside it (a box, then the card detail, then a
  // web page), named in `what` ("the pop-up \"text\"", "the card detail", "the web page URL");
  // none (and `what` empty) while none is open.
  static eng::Ref<eng::GameObject> TopPopup(std::string& what);
  // Whether the object is the pop-up or inside it.
  static bool Under(const eng::Ref<eng::GameObject>& object, const eng::Ref<eng::GameObject>& popup);

  std::ostream& out_;
  State state_ = State::Walking;
  std::string window_;

 private:
  void LookAtPopup();
  void LookAtWebPage();
  // Closes a web page over the main scene before the main screen is reached (the notice the
  // scene opens at its start), once no request is in flight; true while one is open.
  bool CloseNotice();
  // Whether the step's scene and window are open.
  static bool At(const Step& step);
  // Why a player could not press the button now; empty when one could.
  static std::string Refusal(const eng::Ref<eng::GameObject>& button, const std::string& what);
  void PrintPhases();
  // The texts of the stage or combined-skill prompt shown over the fight; empty without one.
  static std::string ShownPrompt();
  // Whether the window shows what it fills in (the lists fill in their first Start).
  static bool Filled(const MainUILogic& root, MainUILogic::ChildIndex index);
  // Prints the stages the stage list shows; false when it does not list `wanted`.
  bool PrintStages(const MainUILogic& root, int32_t wanted);
  void PrintChapters(const MainUILogic& root);
  void PrintCandidates(const MainUILogic& root);
  void PrintBeforeBattle(const MainUILogic& root);
  // The result's names and counters once the counters show the fight's totals; false before.
  bool PrintTotals(const MainUILogic& root);

  std::string name_;
  std::string lastPress_;
  std::string scene_;
  std::string popup_;
  std::string webPage_;
  bool listShown_ = false;
  bool loginPressed_ = false;
  bool mainReached_ = false;
  bool dump_ = false;
  enum class Popups { Hold, Answer, Stop };
  Popups popups_ = Popups::Hold;
  int windowFrames_ = 0;
  int waitedFrames_ = 0;
  std::vector<Step> steps_;
  bool stepsLoaded_ = false;
  size_t step_ = 0;
  // The main road's own fight was taken home.
  bool fought_ = false;
  std::string promptShown_;
  bool totalsPrinted_ = false;
  // A fight's result, friendship or defeat window has shown and the main window not yet.
  bool homeward_ = false;
  // The way home's window left by the last press: nothing more is pressed there while it shows.
  MainUILogic::ChildIndex leftWindow_ = MainUILogic::ChildIndex::None;
  // The friendship window's friend request was refused: its continue button leads on.
  bool friendRefused_ = false;
  // The players this walk asked to be friends.
  std::set<int64_t> askedFriends_;
  float lastForwardTap_ = -1000.0f;
  // The replay's phases and requests as they come, printed after the frame.
  class PhasePrinter;
  std::unique_ptr<PhasePrinter> phases_;
};
