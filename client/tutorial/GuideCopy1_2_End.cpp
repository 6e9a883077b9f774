/*
 * Speaks twice after the second stage, points at an item in the friendship window and then
 * finishes the step.
 */
#include "tutorial/GuideCopy1_2_End.h"

#include "battle/screens/FriendShipSettleController.h"
#include "tutorial/GuideManager.h"

void GuideCopy1_2_End::PlayGuide(int32_t /*sub*/) { PlayKindA(); }

eng::Coroutine GuideCopy1_2_End::ShowGuideCopyEnd(int32_t step) {
  switch (step) {
    case STEP_0:
    // Both sub-steps make the same call, since the speeches take the tip ids in order.
    case STEP_1: Speak(0); break;
    case STEP_2:
      Hide();
      co_await PointIn<FriendShipSettleController>(MainUILogic::ChildIndex::FriendShipSettle,
                                                   &FriendShipSettleController::getGuideItem, Arrow::S);
      break;
    case STEP_3:
      RecoverKeyObject();
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_COPY1_2_END);
      break;
    default: break;
  }
}
