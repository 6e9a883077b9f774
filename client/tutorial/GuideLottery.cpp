/*
 * Leads from the main bar's shop button through the shop to a single draw, waits for the card,
 * speaks over it and goes home. Sub-steps 1 to 3 each point at one button, and the later two first
 * recover the object raised before. The speech position changed in sub-step 5 is put back in
 * sub-step 6.
 */
#include "tutorial/GuideLottery.h"

#include "engine/Debug.h"
#include "screens/lottery/LotteryController.h"
#include "screens/world/MainController.h"
#include "screens/world/ShopController.h"
#include "tutorial/GuideManager.h"

void GuideLottery::PlayGuide(int32_t /*sub*/) { PlayKindA(); }

eng::Coroutine GuideLottery::ShowGuideLottery(int32_t step) {
  using Index = MainUILogic::ChildIndex;
  switch (step) {
    case STEP_0:
      if (!mainUILogic) eng::Debug::LogWarning(name() + ": the draw lesson starts without the main scene root");
      Speak(0);
      break;
    case STEP_1:
      Hide();
      co_await PointInMainBar(&MainController::getShopButton, Arrow::PS);
      break;
    case STEP_2:
      Hide();
      RecoverKeyObject();
      co_await PointIn<ShopController>(Index::Shop, &ShopController::getDiamondLotteryButton, Arrow::S);
      break;
    case STEP_3:
      Hide();
      RecoverKeyObject();
      co_await PointIn<LotteryController>(Index::Lottery, &LotteryController::getBtnOne, Arrow::S);
      break;
    // Nothing is pointed at here; the lesson rests until sub-step 5 is played.
    case STEP_4:
      RecoverKeyObject();
      Hide();
      eng::Debug::Log(name() + ": waiting for the drawn card");
      break;
    case STEP_5:
      if (auto* overlay = Overlay("speak over the drawn card")) {
        // Comes before Speak, so the words are shown on an active overlay that is already in its
        // second position.
        overlay->SetPlayerActive(true);
        // Above the card the draw shows.
        overlay->SetZhaoPosition2();
      }
      Speak(0);
      break;
    case STEP_6:
      if (auto* overlay = Overlay("put the speech back")) overlay->SetZhaoPosition1();
      // Finished before the root is checked, so a missing root costs the way home and the notice
      // check, but not the progress.
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_LOTTERY);
      if (!mainUILogic) {
        eng::Debug::LogError(name() + ": no main scene root to go home to");
        break;
      }
      mainUILogic->ReturnToMainUI();
      mainUILogic->CheckPublicNoticeShow();
      break;
    default: break;
  }
}
