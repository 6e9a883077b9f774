/*
 * Walks the player through feeding one card to another: a speech, the way to the upgrade window, a
 * round in the card picker for the card, another for the material, the confirmation and a closing
 * speech. The two picker rounds use the same window and controller with different anchors. Each
 * pointing sub-step leaves an object raised, and perhaps a list frozen, which a later sub-step
 * puts back. The last one reports the step finished.
 */
#include "tutorial/GuideUpdate.h"

#include "engine/Debug.h"
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/SelectHeroController.h"
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideManager.h"

void GuideUpdate::PlayGuide() { PlayKindA(); }

// Clearing the callback as well keeps a press on the next button from advancing the lesson while
// the player is meant to act on a screen.
void GuideUpdate::ArrowOff() {
  if (auto* overlay = Overlay("hide the arrow")) {
    overlay->SetRowActive(false);
    overlay->nextStepCallback = nullptr;
  }
}

eng::Coroutine GuideUpdate::ShowGuideUpdate(int32_t step) {
  using Index = MainUILogic::ChildIndex;
  switch (step) {
    case STEP_0: Speak(0); break;
    case STEP_1:
      Hide();
      co_await PointIn<TeamController>(Index::Main, &TeamController::getGuideUpdateButton, Arrow::PS);
      break;
    case STEP_2:
      // Nothing is pointed at here: the overlay is cleared and the lesson waits for the next
      // NextStep. STEP_5 and STEP_10 pause in the same way.
      RecoverKeyObject();
      Hide();
      break;
    case STEP_3:
      Hide();
      co_await PointIn<CardUpdateController>(Index::Update, &CardUpdateController::getGuideCardItem, Arrow::PS);
      break;
    case STEP_4:
      RecoverKeyObject();
      // ArrowOff instead of Hide, so the mask keeps its state while the picker loads.
      ArrowOff();
      co_await PointIn<SelectHeroController, List::Frozen>(Index::CultivateSelect,
                                                           &SelectHeroController::getGuideCardItem, Arrow::GS);
      break;
    case STEP_5:
      UnfreezeList<SelectHeroController>();
      RecoverKeyObject();
      Hide();
      break;
    case STEP_6:
      Hide();
      co_await PointIn<CardUpdateController>(Index::Update, &CardUpdateController::getGuideMaterialItem, Arrow::PS);
      break;
    case STEP_7:
      RecoverKeyObject();
      ArrowOff();
      co_await PointIn<SelectHeroController, List::Frozen>(Index::CultivateSelect,
                                                           &SelectHeroController::getGuideMaterialItem, Arrow::GS);
      break;
    case STEP_8: {
      UnfreezeList<SelectHeroController>();
      RecoverKeyObject();
      ArrowOff();
      // The picker is still open from the sub-step before: it is read at once.
      const auto window =
          mainUILogic ? mainUILogic->getController(Index::CultivateSelect) : eng::Ref<eng::GameObject>();
      const auto picker = window ? window->GetComponent<SelectHeroController>() : eng::Ref<SelectHeroController>();
      const auto confirm = picker ? picker->getGuideConfirmButton() : eng::Ref<eng::GameObject>();
      // Any missing link in the chain, from the UI root to the button, ends here with an empty
      // reference. The sub-step counter still goes up, because NextStep adds 1 after the body has
      // run.
      if (!confirm) {
        eng::Debug::LogError(name() + ": the card picker is not loaded; no arrow on its confirm button");
        break;
      }
      PointAt(confirm, Arrow::PS);
      break;
    }
    case STEP_9:
      RecoverKeyObject();
      ArrowOff();
      co_await PointIn<CardUpdateController>(Index::Update, &CardUpdateController::getGuideConfirmButton, Arrow::S);
      break;
    case STEP_10:
      RecoverKeyObject();
      Hide();
      break;
    case STEP_11:
      RecoverKeyObject();
      // Takes the second tip, 3065, since STEP_0 used up 3064.
      Speak(0);
      break;
    case STEP_12:
      Hide();
      co_await PointInMainBar(&MainController::getHomeButton, Arrow::PS);
      break;
    case STEP_13:
      RecoverKeyObject();
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_UPDATE);
      break;
    default: break;
  }
}
