#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AccountCheck.h"
#include "MainRoadWalk.h"
#include "engine/Random.h"

class UIInput;

// A seeded random player (--walk=random): after the road to the main screen it takes a number of
// presses, each one of the controls a player could press now (shown, enabled, not under a pop-up
// unless the pop-up's own, nothing in flight: the walks' own rules), drawn from a stream of the
// engine's generator of its own, so that the same seed makes the same presses; back, close and
// OK controls are drawn a little more often. A text field on screen is one more choice: it is
// typed one of a few texts (empty, one character, the longest the field takes and one more,
// invalid UTF-8, digits only). Drags (the formation's) are not made. In a fight it presses only
// while the fight waits for it or a pop-up is open, and else once every few seconds of game
// time, so that the fight plays.
//
// Its checks, each a finding that names the seed and the presses that led there (the command
// that makes them again): a control can be pressed within kStuckFrames frames and a request
// ends within kWayFrames (STUCK); every kHomeEvery presses, and after the last, the main window
// is reached by back, close and OK controls within kHomePresses presses (STUCK); once a reply
// has been applied and nothing is in flight, the model's money, diamonds, level, stamina, card
// count and team equal what the local game server holds for the account (MODEL, naming the
// field and the request); no error line is logged that the walk cannot explain (ERROR; the
// distinct lines are counted and printed). A STUCK ends the walk; the others let it go on. Its
// last line names the seed, the presses, the main scene's windows reached of all of them, and
// the findings.
//
// Lossy (--lossy, against a server that now and then holds a reply past the waiting box or cuts
// it): the player presses while a request is in flight too, a lost reply's error lines are
// explained, and the model is checked only once each reply is applied or, after a change whose
// reply was lost, once the player's data asked again is in.
class RandomWalk : public MainRoadWalk {
 public:
  // Frames a control may take to become pressable before the walk is stuck: 20 s of game time at
  // the game's frame rate, longer than any animation or scene load that shows none.
  static constexpr int kStuckFrames = 600;
  // Frames a request may stay in flight, and on the way home a back, close or OK control may take
  // to show while others do: five minutes of game time, longer than the network's own time-outs
  // and than a stage's fights at speed 1.
  static constexpr int kWayFrames = 9000;
  // Frames with nothing in flight before the controls are listed, so that what a reply opens is
  // on screen.
  static constexpr int kSettleFrames = 5;
  static constexpr long kHomeEvery = 25;
  static constexpr int kHomePresses = 30;
  // How many of the last presses a finding names.
  static constexpr size_t kPressesNamed = 8;
  // In a fight that does not wait for it, the player presses at most once in this much game time.
  static constexpr float kFightPressGap = 5.0f;
  // The longest text typed into a field without a bound of its own.
  static constexpr int32_t kUnboundedFieldText = 300;
  // Draw weights: a back, close or OK control against any other, and one of the main bar, which
  // shows over most windows, so that the player goes deeper than the bar's first windows.
  static constexpr int kWayHomeWeight = 4;
  static constexpr int kOtherWeight = 3;
  static constexpr int kBarWeight = 1;
  // How far apart the client's and the server's stamina clocks may stand: a stamina one point
  // apart is taken as a finding only when it still is this much later.
  static constexpr std::chrono::seconds kClockSkew{2};

  RandomWalk(std::ostream& out, uint32_t seed, long presses, bool lossy = false);

  void GiveUp() override;
  // The base summary, the distinct error lines with their counts, the windows not reached, then
  // the walk's last line.
  void PrintSummary(double wallSeconds) const override;

 protected:
  void LookAtLoginScene() override;
  void LookAtMainScene() override;
  void LookAtBattleScene() override;
  // Only the way home of a fight resumed before the main screen; after it the player plays.
  bool TakeWayHome(MainUILogic& root) override;
  std::vector<Step> Steps() override;
  // After the main screen, a press the walk could not make is a finding that ends it.
  void Fail(const std::string& reason) override;

 private:
  // How a control leads home, most direct first (the bottom bar's home after a window's own
  // back); Other does not.
  enum class Way { Close, Back, Home, Ok, Other };
  struct Control {
    eng::Ref<eng::GameObject> object;
    // Set for a text field, which is typed into rather than pressed.
    eng::Ref<UIInput> field;
    std::string name;
    Way way = Way::Other;
    int weight = kOtherWeight;
  };

  // Whether an error line is one the walk expects: a server's refusal that the player is shown,
  // the shop's line on stamina above the cap.
  bool Explained(const std::string& line) const;
  // Whether the model may be checked now: nothing in flight, and in the lossy mode no pop-up up,
  // no change whose end the player's data has yet to tell and no team being picked.
  bool ModelSettled() const;

  // One frame of the player, once the main screen was reached.
  void Play();
  // What could be pressed or typed into now, in hierarchy order.
  std::vector<Control> Controls() const;
  static Way WayOf(const eng::Ref<eng::GameObject>& object);
  // The control's name as the presses print it: its last widget names.
  static std::string NameOf(const eng::Ref<eng::GameObject>& object);
  // Presses or types into the control, `number` naming the press in what is printed; true when
  // it was done.
  bool Act(const Control& control, const std::string& number);
  void Type(const Control& control, const std::string& number);
  // On the way home: the next press, or the end of the way at the main window.
  void StepHome(const std::vector<Control>& controls);
  // Whether the main window is up with nothing over it.
  static bool AtMainWindow();
  // Reads the log lines logged since the last look: requests sent, replies applied, errors.
  void ReadLog();
  void CheckModel();
  void Found(const std::string& kind, const std::string& what);
  // STUCK: the walk cannot go on.
  void Stuck(const std::string& what);
  void End();
  std::string LastPresses() const;
  std::string ReproduceCommand() const;

  eng::Random::Stream random_;
  uint32_t seed_;
  long target_;
  bool lossy_;
  // A change ended without its reply: the model is the server's again once the player's data
  // asked for is applied (or the late reply was).
  bool dataAsked_ = false;
  long presses_ = 0;
  bool ended_ = false;
  // Going back to the main window; after the last press, for the walk's end.
  bool homeward_ = false;
  bool finishing_ = false;
  int homePresses_ = 0;
  int framesSinceAction_ = 0;
  int quietFrames_ = 0;
  float lastFightPress_ = -1000.0f;
  std::deque<std::string> lastPresses_;
  std::set<MainUILogic::ChildIndex> windowsReached_;
  // The log as read so far, by its running totals.
  size_t logSeen_ = 0;
  int32_t lastRequest_ = 0;
  int32_t lastReply_ = 0;
  bool replyToCheck_ = false;
  // A fight's reply was applied and its close not yet: the model keeps the reply's counters.
  bool fightOpen_ = false;
  // Stamina one point apart, looked at again at staminaRecheck_.
  bool staminaSuspect_ = false;
  std::chrono::steady_clock::time_point staminaRecheck_;
  // Fields found different and not yet equal again: each is reported once while it stays so;
  // the same for a server view that could not be read.
  std::set<std::string> differing_;
  bool viewMissing_ = false;
  std::map<std::string, int> errorLines_;
  std::vector<std::string> findings_;
};
