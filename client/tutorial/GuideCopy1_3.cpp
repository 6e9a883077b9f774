/*
 * Starts through PlayKindC without the first-sub-step flag and leaves its sub-steps to
 * GuideStageRoad::Run.
 */
#include "tutorial/GuideCopy1_3.h"

#include "tutorial/GuideManager.h"
#include "tutorial/GuideStageRoad.h"

void GuideCopy1_3::PlayGuide(int32_t sub) { PlayKindC(sub, false); }

eng::Coroutine GuideCopy1_3::ShowGuideCopy(int32_t step) {
  return GuideStageRoad::Run(this, step, GuideManager::GUIDE_COPY1_3);
}
