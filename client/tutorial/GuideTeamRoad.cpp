#include "tutorial/GuideTeamRoad.h"

#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideBasic.h"

eng::Coroutine GuideTeamRoad::PointAtSlot(eng::Ref<GuideBasic> lesson, SlotGetter slot) {
  lesson->Hide();
  auto window = GuideBasic::NewFound();
  co_await lesson->WaitForWindow(MainUILogic::ChildIndex::Main, window);
  auto anchor = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<TeamController>(*window, slot, anchor);
  lesson->PointAt(*anchor, GuideBasic::Arrow::GPS);
}

eng::Coroutine GuideTeamRoad::PointAtMember(eng::Ref<GuideBasic> lesson, ItemGetter item) {
  lesson->Hide();
  lesson->RecoverKeyObject();
  auto window = GuideBasic::NewFound();
  co_await lesson->WaitForWindow(MainUILogic::ChildIndex::SelectMember, window);
  auto anchor = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<SelectTeamMemberController>(*window, item, anchor);
  lesson->FreezeList<SelectTeamMemberController>(*window);
  lesson->PointAt(*anchor, GuideBasic::Arrow::GS);
}

eng::Coroutine GuideTeamRoad::PointAtConfirm(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  lesson->UnfreezeList<SelectTeamMemberController>();
  lesson->RecoverKeyObject();
  auto window = GuideBasic::NewFound();
  co_await lesson->WaitForWindow(MainUILogic::ChildIndex::SelectMember, window);
  auto button = GuideBasic::NewFound();
  co_await lesson->WaitForAnchor<SelectTeamMemberController>(
      *window, &SelectTeamMemberController::getGuideConfirmButton, button);
  lesson->PointAt(*button, GuideBasic::Arrow::PS);
}
