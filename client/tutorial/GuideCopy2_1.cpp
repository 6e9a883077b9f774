/*
 * Starts through PlayKindB and leaves its sub-steps to GuideStageRoad::Run under GUIDE_COPY2_1.
 */
#include "tutorial/GuideCopy2_1.h"

#include "tutorial/GuideManager.h"
#include "tutorial/GuideStageRoad.h"

void GuideCopy2_1::PlayGuide(int32_t /*sub*/) { PlayKindB(); }

eng::Coroutine GuideCopy2_1::ShowGuideCopy(int32_t step) {
  return GuideStageRoad::Run(this, step, GuideManager::GUIDE_COPY2_1);
}
