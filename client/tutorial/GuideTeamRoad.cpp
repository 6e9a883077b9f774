/*
 * Points at the team slot, the picker's item and the picker's confirm button, in that order, for
 * the lesson passed in. The slot and item arrive as member function pointers, so lessons can share
 * the blocks and differ in what they point at.
 */
#include "tutorial/GuideTeamRoad.h"

#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideBasic.h"

namespace {
using TeamWindow = MainUILogic::ChildIndex;
using TeamArrow = GuideBasic::Arrow;
}  // namespace

eng::Coroutine GuideTeamRoad::PointAtSlot(eng::Ref<GuideBasic> lesson, SlotGetter slot) {
  lesson->Hide();
  co_await lesson->PointIn<TeamController>(TeamWindow::Main, slot, TeamArrow::GPS);
}

eng::Coroutine GuideTeamRoad::PointAtMember(eng::Ref<GuideBasic> lesson, ItemGetter item) {
  lesson->Hide();
  lesson->RecoverKeyObject();
  co_await lesson->PointIn<SelectTeamMemberController, GuideBasic::List::Frozen>(TeamWindow::SelectMember, item,
                                                                                 TeamArrow::GS);
}

// The picker's list was frozen by PointAtMember, so it is released here before the arrow moves to
// the button in the same window.
eng::Coroutine GuideTeamRoad::PointAtConfirm(eng::Ref<GuideBasic> lesson) {
  lesson->Hide();
  lesson->UnfreezeList<SelectTeamMemberController>();
  lesson->RecoverKeyObject();
  co_await lesson->PointIn<SelectTeamMemberController>(
      TeamWindow::SelectMember, &SelectTeamMemberController::getGuideConfirmButton, TeamArrow::PS);
}
