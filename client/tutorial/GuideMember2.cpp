/*
 * Runs another lesson on adding a team member along the same GuideTeamRoad blocks as GuideMember,
 * but with a different slot button and picker item. It also places the speech panel at the start
 * and clears the overlay at the end.
 */
#include "tutorial/GuideMember2.h"

#include "engine/Object.h"
#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideTeamRoad.h"

void GuideMember2::PlayGuide(int32_t /*sub*/) { PlayKindB(); }

eng::Coroutine GuideMember2::ShowGuideMember(int32_t step) {
  const eng::Ref<GuideBasic> self(this);
  switch (step) {
    case STEP_0:
      // Moving the panel does not show it: the speech itself comes at STEP_3.
      if (auto* overlay = Overlay("place the speech")) overlay->SetZhaoPosition1();
      co_await GuideTeamRoad::PointAtSlot(self, &TeamController::getGuideMember1Button);
      break;
    case STEP_1: co_await GuideTeamRoad::PointAtMember(self, &SelectTeamMemberController::getGuideItem2); break;
    case STEP_2: co_await GuideTeamRoad::PointAtConfirm(self); break;
    case STEP_3:
      RecoverKeyObject();
      Speak(0);
      break;
    case STEP_4:
      // Clears mask and arrow before the step is reported finished and this script's object goes.
      if (auto* overlay = Overlay("hide")) overlay->DisableRowZhao();
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_MEMBER2);
      GuideManager::get_Instance()->checkGuideState(1);
      eng::Object::Destroy(gameObject());
      break;
    default: break;
  }
}
