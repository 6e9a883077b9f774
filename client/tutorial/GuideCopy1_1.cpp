/*
 * Runs the first guided stage as a numbered sequence, where each call of ShowGuideLeader plays one
 * sub-step and the walk to the fight is mostly left to GuideStageRoad's pointing helpers. Sub-step
 * 9 raises a card and two formation slots, and sub-step 10 puts them back, so the two belong
 * together. The last sub-step reports to GuideManager, which moves the tutorial on.
 */
#include "tutorial/GuideCopy1_1.h"

#include "battle/screens/BattleBeforeController.h"
#include "engine/Debug.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideStageRoad.h"

void GuideCopy1_1::PlayGuide(int32_t /*sub*/) { PlayKindA(); }

eng::Coroutine GuideCopy1_1::ShowGuideLeader(int32_t step) {
  const eng::Ref<GuideBasic> self(this);
  switch (step) {
    case STEP_0:
      Speak(0);
      eng::Debug::Log(name() + ": the first stage lesson starts");
      break;
    case STEP_1: co_await GuideStageRoad::PointAtStageButton(self); break;
    case STEP_2: co_await GuideStageRoad::PointAtChapter(self); break;
    case STEP_3: co_await GuideStageRoad::PointAtStage(self); break;
    case STEP_4: GuideStageRoad::LeaveStageList(*this); break;
    case STEP_5:
      RecoverKeyObject();
      Speak(0);
      break;
    case STEP_6:
      Hide();
      co_await GuideStageRoad::PointAtAssist(self);
      break;
    case STEP_7: GuideStageRoad::LeaveAssistList(*this); break;
    case STEP_8: Speak(1); break;
    case STEP_9: {
      // The drag lesson: the gesture's picture, the card and both slots above the mask, no arrow.
      Hide();
      if (auto* overlay = Overlay("show the drag gesture")) overlay->PlayCopyGuide();
      auto window = NewFound();
      // The window has to come first, because the card is then looked up inside *window.
      co_await WaitForWindow(MainUILogic::ChildIndex::BattleBefore, window);
      auto card = NewFound();
      co_await WaitForAnchor<BattleBeforeController>(*window, &BattleBeforeController::getGuideCard, card);
      SetKeyObj(*card);
      UpdateKeyObject();
      const auto screen = (*window)->GetComponent<BattleBeforeController>();
      // Without the controller the lesson goes on with only the card raised, and the slot fields
      // stay as they were.
      if (!screen) break;
      // Kept in fields because sub-step 10 runs in a separate call and must lower the same
      // objects.
      raisedSlot2_ = screen->getTeamBG2Position();
      UpdateGameObject(raisedSlot2_);
      raisedSlot5_ = screen->getTeamBG5Position();
      UpdateGameObject(raisedSlot5_);
      break;
    }
    case STEP_10: {
      RecoverKeyObject();
      Hide();
      if (auto* overlay = Overlay("end the drag gesture")) overlay->StopCopyGuide();
      // Each slot is put back before its field is cleared, since the field is what leads to the
      // raised object.
      RecoverGameObject(raisedSlot2_);
      raisedSlot2_ = nullptr;
      RecoverGameObject(raisedSlot5_);
      raisedSlot5_ = nullptr;
      co_await GuideStageRoad::PointAtStart(self);
      break;
    }
    case STEP_11:
      RecoverKeyObject();
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_COPY1_1);
      break;
    default: break;
  }
}
