/*
 * Runs the lesson on adding a team member as five numbered sub-steps. PlayKindB runs the first,
 * the screens' NextStep calls lead on through slot, picker item and confirm button, and the next
 * button of the closing speech brings on the last one, which finishes the step.
 */
#include "tutorial/GuideMember.h"

#include "engine/Object.h"
#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideTeamRoad.h"

void GuideMember::PlayGuide(int32_t /*sub*/) { PlayKindB(); }

eng::Coroutine GuideMember::ShowGuideMember(int32_t step) {
  const eng::Ref<GuideBasic> self(this);
  switch (step) {
    case STEP_0: co_await GuideTeamRoad::PointAtSlot(self, &TeamController::getGuideMemberButton); break;
    case STEP_1: co_await GuideTeamRoad::PointAtMember(self, &SelectTeamMemberController::getGuideItem); break;
    case STEP_2: co_await GuideTeamRoad::PointAtConfirm(self); break;
    case STEP_3:
      RecoverKeyObject();
      // The card in team slot 1 speaks; this also sets the next button to run STEP_4.
      Speak(1);
      break;
    case STEP_4:
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_MEMBER);
      GuideManager::get_Instance()->checkGuideState(1);
      eng::Object::Destroy(gameObject());
      break;
    default: break;
  }
}
