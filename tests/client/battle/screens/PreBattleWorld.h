#pragma once
#include <array>
#include <memory>
#include <string>

#include "../../screens/cards/CardsWorld.h"
#include "battle/BattleStandInAssets.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/PVPController.h"
#include "battle/screens/PreBattlePrefabs.h"
#include "player/AssistFriend.h"
#include "player/SubCopy.h"

// The card screens' loopback world (a level-20 player past the tutorial, team leader 1001 at
// level 5, members 1003 at 2 and 1002 at 3: cost 10 of 68; stage 1 open) with the pre-battle and
// ranked-fight screens and the battle scene's stand-ins, and a second account, "Ally", whose
// leader 1391 (six stars, level 25) is the assist card.
class PreBattleWorld : public CardsWorld {
 public:
  using Me = Games::CharacterLogic::Obj_MyselfPlayer;
  static constexpr int32_t kStage = 1;
  static constexpr int32_t kStageStamina = 4;
  static constexpr int32_t kLentTemplate = 1391;
  static constexpr int32_t kLentLevel = 25;

  PreBattleWorld() {
    PreBattlePrefabs::Register();
    BattleHudPrefabs::Register();
    StandInAssets::RegisterSounds();
    BattleStandInAssets::Register();
    Player ally = server.NewPlayer();
    ally.name = "Ally";
    ally.level = 30;
    ally.finishStep = 900;
    lent = ally.AddCard(kLentTemplate);
    ally.cards.back().level = kLentLevel;
    ally.team = {lent};
    allyId = server.PutPlayer(ally);
  }

  // The stage road as the screens before window 26 leave it: stage 1 chosen, Ally's card as
  // the assist, placed as the assist picker places it (after login the formation is saved, so
  // at the first free position, right after the team cards).
  void ChooseStageAndAssist(int32_t assistTemplate = kLentTemplate) {
    auto* me = Me::GetMe();
    me->isPVPMode = false;
    me->curSubCopy = std::make_shared<Games::LogicObject::SubCopy>(kStage);
    auto ally = std::make_shared<AssistFriend>();
    ally->name = "Ally";
    ally->guid = allyId;
    ally->level = 30;
    ally->cardGuid = lent;
    ally->cardTemplateId = assistTemplate;
    ally->cardLevel = kLentLevel;
    me->curAssistFriend = ally;
    me->LoadbattleArray();
    if (!me->CheckSetState()) {
      me->assistIndex = me->GetTeamFightNum();
    } else if (me->assistIndex >= 0) {
      me->battleArray[static_cast<size_t>(me->assistIndex)] = lent;
    } else {
      for (size_t i = 0; i < me->battleArray.size(); ++i) {
        if (me->battleArray[i] != -1) continue;
        me->battleArray[i] = lent;
        me->assistIndex = static_cast<int32_t>(i);
        break;
      }
    }
    me->SavebattleArray();
  }
  // Window 26 opened as the assist picker and the ranked screen open it.
  eng::Ref<BattleBeforeController> OpenBattleBefore() {
    MainRoot()->OnBattleBefore();
    Step();
    const auto window = MainRoot()->getController(MainUILogic::ChildIndex::BattleBefore);
    return window ? window->GetComponent<BattleBeforeController>() : eng::Ref<BattleBeforeController>();
  }
  static std::array<int64_t, 6> Formation() { return Me::GetMe()->battleArray; }

  int64_t allyId = 0;
  int64_t lent = 0;
};
