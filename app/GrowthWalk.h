#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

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
  explicit GrowthWalk(std::ostream& out);

  // Frames a press may take to open its window before the walk says it did not.
  static constexpr int kWindowFrames = 10;

 private:
  std::vector<Step> Steps() override;
  bool PickStrengthen(const SelectHeroController& picker);
  // One training of `which` kind (CardStrengthenControler::kAttackKind or kHpKind), then its result.
  bool Train(const CardStrengthenControler& screen, int32_t which);
  bool Trained(const CardStrengthenControler& screen, int32_t which);
  bool PickEvolution(const SelectHeroController& picker);
  bool Evolve(const EvolutionController& screen);
  bool Evolved(const EvolutionController& screen);

  // The card pressed on and what the screen showed before the press, printed beside the result.
  int64_t guid_ = -1;
  int32_t templateBefore_ = -1;
  int32_t timesBefore_ = 0;
  int32_t moneyBefore_ = 0;
  std::string cardBefore_;
  std::string shownBefore_;
};
