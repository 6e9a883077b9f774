/*
 * Leads the player from the main screen to the start of a stage fight. The PointAt blocks clear
 * what the step before left, then wait in PointIn for the next window; the Leave calls undo a list
 * step without pointing at anything new. Run maps sub-steps 0 to 7 onto them and keeps no state of
 * its own: the lesson holds the pointed object and the overlay. A list frozen by one sub-step has
 * to be released by a later one.
 */
#include "tutorial/GuideStageRoad.h"

#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/SelectAssistController.h"
#include "screens/world/MainController.h"
#include "tutorial/GuideBasic.h"

namespace {
using RoadWindow = MainUILogic::ChildIndex;
using RoadArrow = GuideBasic::Arrow;
using RoadList = GuideBasic::List;
}  // namespace

eng::Coroutine GuideStageRoad::PointAtStageButton(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  co_await lesson->PointInMainBar(&MainController::getPVEButton, RoadArrow::PS);
}

eng::Coroutine GuideStageRoad::PointAtChapter(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  lesson->RecoverKeyObject();
  co_await lesson->PointIn<PVEMainController, RoadList::Frozen>(RoadWindow::PveSceneList,
                                                                &PVEMainController::getGuideItem, RoadArrow::GS);
}

// Releases the chapter list that PointAtChapter froze before the stage list is frozen in turn;
// otherwise the first would stay locked once the player moves on.
eng::Coroutine GuideStageRoad::PointAtStage(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  lesson->UnfreezeList<PVEMainController>();
  lesson->RecoverKeyObject();
  co_await lesson->PointIn<PVESubController, RoadList::Frozen>(RoadWindow::PveBossList, &PVESubController::getGuideItem,
                                                               RoadArrow::GS);
}

// Neither hides the overlay nor puts back the earlier object, so a caller that needs a clean start
// does both first, as Run does in sub-step 4.
eng::Coroutine GuideStageRoad::PointAtAssist(eng::Ref<GuideBasic> lesson) {
  co_await lesson->PointIn<SelectAssistController, RoadList::Frozen>(
      RoadWindow::SelectAssist, &SelectAssistController::getGuideItem, RoadArrow::GS);
}

eng::Coroutine GuideStageRoad::PointAtStart(eng::Ref<GuideBasic> lesson) {
  co_await lesson->PointIn<BattleBeforeController>(RoadWindow::BattleBefore, &BattleBeforeController::getGuideItem,
                                                   RoadArrow::S);
}

// Called once the stage is picked: it has to name the same controller type that PointAtStage
// froze.
void GuideStageRoad::LeaveStageList(GuideBasic& lesson) {
  lesson.UnfreezeList<PVESubController>();
  lesson.RecoverKeyObject();
  lesson.Hide();
}

void GuideStageRoad::LeaveAssistList(GuideBasic& lesson) {
  lesson.UnfreezeList<SelectAssistController>();
  lesson.RecoverKeyObject();
  lesson.Hide();
}

// A run may begin partway. Starting at 2, for example, goes straight to the stage list and then on
// through 3 to 7.
eng::Coroutine GuideStageRoad::Run(eng::Ref<GuideBasic> lesson, int32_t step, GuideManager::GUIDE_STEP finished) {
  switch (step) {
    case 0: co_await PointAtStageButton(lesson); break;
    case 1: co_await PointAtChapter(lesson); break;
    case 2: co_await PointAtStage(lesson); break;
    case 3: LeaveStageList(*lesson); break;
    case 4:
      lesson->RecoverKeyObject();
      lesson->Hide();
      co_await PointAtAssist(lesson);
      break;
    case 5: LeaveAssistList(*lesson); break;
    case 6:
      lesson->Hide();
      co_await PointAtStart(lesson);
      break;
    case 7:
      // The start button is put back before the step is reported finished.
      lesson->RecoverKeyObject();
      GuideManager::get_Instance()->FinishedStep(finished);
      break;
    default: break;
  }
}
