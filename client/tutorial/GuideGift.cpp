/*
 * Leads from a speech to the mission button, on to an item in the task window, and home again at
 * the end. The task list is frozen while its item is pointed at and released in the following
 * sub-step.
 */
#include "tutorial/GuideGift.h"

#include "engine/Debug.h"
#include "screens/world/TaskController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideManager.h"

void GuideGift::PlayGuide(int32_t /*sub*/) { PlayKindA(); }

eng::Coroutine GuideGift::ShowGuideGift(int32_t step) {
  using Index = MainUILogic::ChildIndex;
  switch (step) {
    case STEP_0: Speak(0); break;
    case STEP_1:
      Hide();
      co_await PointIn<TeamController>(Index::Main, &TeamController::getGuideMissionButton, Arrow::PS);
      break;
    case STEP_2:
      RecoverKeyObject();
      Hide();
      break;
    case STEP_3:
      RecoverKeyObject();
      Hide();
      // List::Frozen is undone by UnfreezeList in sub-step 4, so the two must stay paired.
      co_await PointIn<TaskController, List::Frozen>(Index::TaskInfo, &TaskController::GetGuideItem, Arrow::GPS);
      break;
    case STEP_4:
      UnfreezeList<TaskController>();
      RecoverKeyObject();
      Hide();
      Speak(0);
      break;
    case STEP_5:
      // Finished before the root is checked, so progress moves on from 111 even when there is no
      // root to go home to.
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_GIFT);
      Hide();
      if (!mainUILogic) {
        eng::Debug::LogError(name() + ": no main scene root to go home to");
        break;
      }
      mainUILogic->ReturnToMainUI();
      break;
    default: break;
  }
}
