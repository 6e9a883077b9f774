/*
 * Greets the player in one sub-step and leaves it to the overlay's next button to bring the
 * second, which closes the overlay and destroys the script's object.
 */
#include "tutorial/GuideChoose.h"

#include "engine/Object.h"
#include "player/Obj_MyselfPlayer.h"

void GuideChoose::PlayGuide(int32_t /*sub*/) { PlayKindA(); }

void GuideChoose::ShowGuideChoose(int32_t step) {
  switch (step) {
    case STEP_0: {
      // A new player starts from the default formation.
      Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->ClearBattleArraySet();
      auto* overlay = Overlay("greet");
      if (!overlay) return;
      overlay->SetZhaoPlayer();
      // kTipIds has a single entry, so labelIndex must be 0 when this runs.
      overlay->ShowLabel(kTipIds[static_cast<size_t>(labelIndex)]);
      ++labelIndex;
      overlay->SetZhaoActive(true);
      overlay->nextStepCallback = NextStepCallback();
      return;
    }
    case STEP_1:
      if (auto* overlay = Overlay("close")) overlay->GuideStepEnd();
      eng::Object::Destroy(gameObject());
      return;
    default: return;
  }
}
