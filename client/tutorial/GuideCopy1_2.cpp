#include "tutorial/GuideCopy1_2.h"

#include "tutorial/GuideManager.h"
#include "tutorial/GuideStageRoad.h"

void GuideCopy1_2::PlayGuide(int32_t sub) {
  // This stage runs its first sub-step before showing the overlay.
  PlayKindC(sub, true);
}

eng::Coroutine GuideCopy1_2::ShowGuideCopy(int32_t step) {
  return GuideStageRoad::Run(this, step, GuideManager::GUIDE_COPY1_2);
}
