#include "tutorial/GuideStageRoad.h"

#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/SelectAssistController.h"
#include "screens/world/MainController.h"
#include "tutorial/GuideBasic.h"

namespace {
using RoadWindow = MainUILogic::ChildIndex;
}  // namespace

eng::Coroutine GuideStageRoad::PointAtStageButton(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  auto bar = GuideBasic::NewFound();
  co_await lesson->WaitForMainBar(bar);
  auto button = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<MainController>(*bar, &MainController::getPVEButton, button);
  lesson->PointAt(*button, GuideBasic::Arrow::PS);
}

eng::Coroutine GuideStageRoad::PointAtChapter(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  lesson->RecoverKeyObject();
  auto window = GuideBasic::NewFound();
  co_await lesson->WaitForWindow(RoadWindow::PveSceneList, window);
  auto item = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<PVEMainController>(*window, &PVEMainController::getGuideItem, item);
  lesson->FreezeList<PVEMainController>(*window);
  lesson->PointAt(*item, GuideBasic::Arrow::GS);
}

eng::Coroutine GuideStageRoad::PointAtStage(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  lesson->UnfreezeList<PVEMainController>();
  lesson->RecoverKeyObject();
  auto window = GuideBasic::NewFound();
  co_await lesson->WaitForWindow(RoadWindow::PveBossList, window);
  auto item = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<PVESubController>(*window, &PVESubController::getGuideItem, item);
  lesson->FreezeList<PVESubController>(*window);
  lesson->PointAt(*item, GuideBasic::Arrow::GS);
}

eng::Coroutine GuideStageRoad::PointAtAssist(eng::Ref<GuideBasic> lesson) {
  auto window = GuideBasic::NewFound();
  co_await lesson->WaitForWindow(RoadWindow::SelectAssist, window);
  auto item = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<SelectAssistController>(*window, &SelectAssistController::getGuideItem, item);
  lesson->FreezeList<SelectAssistController>(*window);
  lesson->PointAt(*item, GuideBasic::Arrow::GS);
}

eng::Coroutine GuideStageRoad::PointAtStart(eng::Ref<GuideBasic> lesson) {
  auto window = GuideBasic::NewFound();
  co_await lesson->WaitForWindow(RoadWindow::BattleBefore, window);
  auto button = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<BattleBeforeController>(*window, &BattleBeforeController::getGuideItem, button);
  lesson->PointAt(*button, GuideBasic::Arrow::S);
}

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
      lesson->RecoverKeyObject();
      GuideManager::get_Instance()->FinishedStep(finished);
      break;
    default: break;
  }
}
