#include "tutorial/StageGuideSteps.h"

#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_3.h"
#include "tutorial/GuideCopy1_4.h"
#include "tutorial/GuideCopy1_5.h"
#include "tutorial/GuideCopy2_1.h"
#include "tutorial/GuideManager.h"

void StageGuideSteps::NextStep() {
  switch (GuideManager::get_Instance()->guideStep) {
    case GuideManager::GUIDE_COPY1_1: GuideCopy1_1::get_Instance()->NextStep(); break;
    case GuideManager::GUIDE_COPY1_2: GuideCopy1_2::get_Instance()->NextStep(); break;
    case GuideManager::GUIDE_COPY1_3: GuideCopy1_3::get_Instance()->NextStep(); break;
    case GuideManager::GUIDE_COPY1_4: GuideCopy1_4::get_Instance()->NextStep(); break;
    case GuideManager::GUIDE_COPY1_5: GuideCopy1_5::get_Instance()->NextStep(); break;
    case GuideManager::GUIDE_COPY2_1: GuideCopy2_1::get_Instance()->NextStep(); break;
    default: break;
  }
}
