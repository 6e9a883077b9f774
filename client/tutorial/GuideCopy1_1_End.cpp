/*
 * Plays the talk after the first stage and then sends the player on. The second sub-step finishes
 * the tutorial step and calls ReturnToPVEList, which asks NextWindowAfterFight for a route and
 * turns it into one message to the main scene root.
 */
#include "tutorial/GuideCopy1_1_End.h"

#include "battle/screens/AfterFightRoute.h"
#include "engine/Debug.h"
#include "player/Obj_MyselfPlayer.h"
#include "tutorial/GuideManager.h"

void GuideCopy1_1_End::PlayGuide(int32_t /*sub*/) { PlayKindA(); }

void GuideCopy1_1_End::ShowGuideLeader(int32_t step) {
  switch (step) {
    case STEP_0: Speak(0); return;
    case STEP_1:
      RecoverKeyObject();
      // Finished before the road is taken, so guideStep already holds the following step when
      // ReturnToPVEList compares it with GUIDE_GIFT.
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_COPY1_1_END);
      ReturnToPVEList();
      return;
    default: return;
  }
}

void GuideCopy1_1_End::ReturnToPVEList() {
  using Games::CharacterLogic::Obj_MyselfPlayer;
  auto* me = Obj_MyselfPlayer::GetMe();
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(MainUILogic::kShowBottomBar, {}, eng::SendMessageOptions::DontRequireReceiver);
  if (!mainUILogic) {
    eng::Debug::LogError(name() + ": no main scene root to return to the stage road");
    return;
  }
  // The road a won stage takes from its friendship window once the tutorial is over.
  const AfterFightRoute route = NextWindowAfterFight(*me, GuideManager::GUIDE_END, true);
  // This default stands for the PveBossList and BattleFail routes, whose cases below change
  // nothing.
  std::string_view opener = MainUILogic::kLoadPveBossList;
  switch (route.window) {
    case AfterFightRoute::Window::PveSceneList: opener = MainUILogic::kLoadPveSceneList; break;
    case AfterFightRoute::Window::Main: {
      // Chapter 2 opens from the main window; the gift lesson's road is left to the team tab.
      auto guide = GuideManager::get_Instance();
      // With guideShowing cleared, a later checkGuideState can start the gift lesson; while it is
      // set, that call returns false.
      if (guide->guideStep == GuideManager::GUIDE_GIFT) guide->guideShowing = false;
      opener = MainUILogic::kReturnToMainUI;
      break;
    }
    case AfterFightRoute::Window::PveBossList:
    case AfterFightRoute::Window::BattleFail: break;
  }
  // Set before the message goes out, so the chapter is in place for whatever handles it.
  if (route.newChapter) me->curMainCopy = route.newChapter;
  mainUILogic->gameObject()->SendMessage(opener, {}, eng::SendMessageOptions::DontRequireReceiver);
}
