#include "tutorial/GuideUpdate.h"

#include "engine/Debug.h"
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/SelectHeroController.h"
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideManager.h"

void GuideUpdate::PlayGuide() { PlayKindA(); }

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
    case STEP_1: {
      Hide();
      auto window = NewFound();
      co_await WaitForWindow(Index::Main, window);
      auto button = NewFound();
      co_await WaitForAnchor<TeamController>(*window, &TeamController::getGuideUpdateButton, button);
      PointAt(*button, Arrow::PS);
      break;
    }
    case STEP_2:
      RecoverKeyObject();
      Hide();
      break;
    case STEP_3: {
      Hide();
      auto window = NewFound();
      co_await WaitForWindow(Index::Update, window);
      auto slot = NewFound();
      co_await WaitForAnchor<CardUpdateController>(*window, &CardUpdateController::getGuideCardItem, slot);
      PointAt(*slot, Arrow::PS);
      break;
    }
    case STEP_4: {
      RecoverKeyObject();
      ArrowOff();
      auto window = NewFound();
      co_await WaitForWindow(Index::CultivateSelect, window);
      auto item = NewFound();
      co_await WaitForAnchor<SelectHeroController>(*window, &SelectHeroController::getGuideCardItem, item);
      FreezeList<SelectHeroController>(*window);
      PointAt(*item, Arrow::GS);
      break;
    }
    case STEP_5:
      UnfreezeList<SelectHeroController>();
      RecoverKeyObject();
      Hide();
      break;
    case STEP_6: {
      Hide();
      auto window = NewFound();
      co_await WaitForWindow(Index::Update, window);
      auto slot = NewFound();
      co_await WaitForAnchor<CardUpdateController>(*window, &CardUpdateController::getGuideMaterialItem, slot);
      PointAt(*slot, Arrow::PS);
      break;
    }
    case STEP_7: {
      RecoverKeyObject();
      ArrowOff();
      auto window = NewFound();
      co_await WaitForWindow(Index::CultivateSelect, window);
      auto item = NewFound();
      co_await WaitForAnchor<SelectHeroController>(*window, &SelectHeroController::getGuideMaterialItem, item);
      FreezeList<SelectHeroController>(*window);
      PointAt(*item, Arrow::GS);
      break;
    }
    case STEP_8: {
      UnfreezeList<SelectHeroController>();
      RecoverKeyObject();
      ArrowOff();
      // The picker is still open from the sub-step before: it is read at once.
      const auto window =
          mainUILogic ? mainUILogic->getController(Index::CultivateSelect) : eng::Ref<eng::GameObject>();
      const auto picker = window ? window->GetComponent<SelectHeroController>() : eng::Ref<SelectHeroController>();
      const auto confirm = picker ? picker->getGuideConfirmButton() : eng::Ref<eng::GameObject>();
      if (!confirm) {
        eng::Debug::LogError(name() + ": the card picker is not loaded; no arrow on its confirm button");
        break;
      }
      PointAt(confirm, Arrow::PS);
      break;
    }
    case STEP_9: {
      RecoverKeyObject();
      ArrowOff();
      auto window = NewFound();
      co_await WaitForWindow(Index::Update, window);
      auto button = NewFound();
      co_await WaitForAnchor<CardUpdateController>(*window, &CardUpdateController::getGuideConfirmButton, button);
      PointAt(*button, Arrow::S);
      break;
    }
    case STEP_10:
      RecoverKeyObject();
      Hide();
      break;
    case STEP_11:
      RecoverKeyObject();
      Speak(0);
      break;
    case STEP_12: {
      Hide();
      auto bar = NewFound();
      co_await WaitForMainBar(bar);
      auto button = NewFound();
      co_await WaitForAnchor<MainController>(*bar, &MainController::getHomeButton, button);
      PointAt(*button, Arrow::PS);
      break;
    }
    case STEP_13:
      RecoverKeyObject();
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_UPDATE);
      break;
    default: break;
  }
}
