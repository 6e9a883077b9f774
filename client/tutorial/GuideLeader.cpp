/*
 * Walks the player through setting a leader: it points at the leader's slot, then at an entry in
 * the selection list, and then shows words picked by the card that leads. The last sub-step
 * finishes the lesson, starts the next one at once and destroys this script's object.
 */
#include "tutorial/GuideLeader.h"

#include <string>

#include "engine/Object.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "screens/world/SelectTeamHeaderController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideTeamRoad.h"

namespace {

// The leader's words by the starting card that leads; the index into GuideLeader::kTipIds.
int32_t LeaderTipIndex(int32_t templateId) {
  // The result -1 means there are no words for the card, so it must be checked before it is used
  // as an index. For example, 1008 gives 1, and kTipIds[1] is 3052.
  switch (templateId) {
    case 1012: return 0;
    case 1008: return 1;
    case 1016: return 2;
    default: return -1;
  }
}

}  // namespace

void GuideLeader::PlayGuide(int32_t /*sub*/) {
  eng::Debug::Log("GuideLeader: the leader lesson starts");
  PlayKindB();
}

eng::Coroutine GuideLeader::ShowGuideLeader(int32_t step) {
  switch (step) {
    case STEP_0: co_await GuideTeamRoad::PointAtSlot(this, &TeamController::getGuideHeadButton); break;
    case STEP_1:
      Hide();
      RecoverKeyObject();
      co_await PointIn<SelectTeamHeaderController, List::Frozen>(MainUILogic::ChildIndex::SelectHeader,
                                                                 &SelectTeamHeaderController::getGuideItem, Arrow::GS);
      break;
    case STEP_2: {
      // Releases the list that sub-step 1 froze.
      UnfreezeList<SelectTeamHeaderController>();
      RecoverKeyObject();
      Hide();
      const auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
      const auto leader = me->GetUserCardByGUID(me->teamCards[0]);
      // A card missing from the bag and a card without words both end as -1; the branches below
      // tell them apart for the log.
      const int32_t tip = leader ? LeaderTipIndex(leader->templateID) : -1;
      if (tip >= 0) {
        // The tip id is passed directly, because just one of the three fits the leader and taking
        // them in order would not pick it.
        ShowLabel(0, kTipIds[static_cast<size_t>(tip)]);
      } else if (leader) {
        eng::Debug::Log(name() + ": no words for the leader " + std::to_string(leader->templateID));
      } else {
        eng::Debug::LogWarning(name() + ": the leader card " + std::to_string(me->teamCards[0]) +
                               " is not in the bag; no words for it");
      }
      // Without a speech the next button is hidden; the team tab shown again goes on instead.
      Listen(NextStepCallback());
      break;
    }
    case STEP_3:
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_LEADER);
      // Works only after FinishedStep, which clears guideShowing; in the other order this check
      // would find a lesson still showing and return false.
      GuideManager::get_Instance()->checkGuideState(1);
      // Comes last, since the calls above still run from a method of this object.
      eng::Object::Destroy(gameObject());
      break;
    default: break;
  }
}
