/*
 * Starts through PlayKindB and leaves its sub-steps to GuideStageRoad::Run under GUIDE_COPY1_4.
 */
#include "tutorial/GuideCopy1_4.h"

#include "tutorial/GuideManager.h"
#include "tutorial/GuideStageRoad.h"

void GuideCopy1_4::PlayGuide(int32_t /*sub*/) { PlayKindB(); }

eng::Coroutine GuideCopy1_4::ShowGuideCopy(int32_t step) {
  return GuideStageRoad::Run(this, step, GuideManager::GUIDE_COPY1_4);
}
