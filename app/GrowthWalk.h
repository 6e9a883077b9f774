#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "MainRoadWalk.h"

class CardStrengthenControler;
class EvolutionController;
class SelectHeroController;

// The main road, then one card strengthened and one evolved as a player does it, by the team
// tab's buttons and the windows' own. The strengthen button opens window 31, whose card area
// opens the picker (window 32), where the first card listed outside the team is taken; one
// attack and one HP training follow, each printed with the cost, stock and count the screen
// shows before the press and its figures after the reply. Back leads to the main screen, whose
// evolution button opens window 30; its card area opens the picker on the evolution list, where
// the first card shown ready is taken; the materials the screen found and the cost are printed,
// then the evolve button is pressed and the walk arrives once the effects have played and only
// the evolved card shows. A step that cannot be taken (no card, no item, no money, a level or a
// material short, a refusal, a pop-up) ends the walk at once with its reason.
class GrowthWalk : public MainRoadWalk {
 public:
  explicit GrowthWalk(std::ostream& out) : MainRoadWalk(out, "growth") {}

  // Frames a press may take to open its window before the walk says it did not.
  static constexpr int kWindowFrames = 10;

 private:
  enum class Step {
    Main,
    OpenStrengthen,
    StrengthenCard,
    PickStrengthen,
    Train,
    Trained,
    LeaveStrengthen,
    OpenEvolution,
    EvolutionCard,
    PickEvolution,
    Evolve,
    Evolved,
    Done
  };

  void LookAtMainScene() override;
  static MainUILogic::ChildIndex WindowOf(Step step);
  void TakeStep(MainUILogic& root);
  void PickStrengthen(const SelectHeroController& picker);
  void Train(const CardStrengthenControler& screen);
  void Trained(const CardStrengthenControler& screen);
  void PickEvolution(const SelectHeroController& picker);
  void Evolve(const EvolutionController& screen);
  void Evolved(const EvolutionController& screen);

  Step step_ = Step::Main;
  int waitedFrames_ = 0;
  // The training kind under way: attack (0), then HP (1).
  int32_t kind_ = 0;
  // The card pressed on and what the screen showed before the press, printed beside the result.
  int64_t guid_ = -1;
  int32_t templateBefore_ = -1;
  int32_t timesBefore_ = 0;
  int32_t moneyBefore_ = 0;
  std::string cardBefore_;
  std::string shownBefore_;
};
