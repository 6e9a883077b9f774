/*
 * Connects the stage lessons to the stage tables and to the screens. NextStep passes a screen's
 * advance to the lesson of the current step, while StageOf and StageIdOf tell which stage a step
 * is about. Both switches list the same six steps, so a new stage lesson needs a case in each.
 */
#include "tutorial/StageGuideSteps.h"

#include "tables/TableManager.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_3.h"
#include "tutorial/GuideCopy1_4.h"
#include "tutorial/GuideCopy1_5.h"
#include "tutorial/GuideCopy2_1.h"
#include "tutorial/GuideManager.h"

// Other steps fall through to default, so no lesson object is looked up or created for them.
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

// Slots count from 0 within the chapter: GUIDE_COPY1_3 gives slot 2, its third stage.
std::optional<StageGuideSteps::LessonStage> StageGuideSteps::StageOf(int32_t step) {
  switch (step) {
    case GuideManager::GUIDE_COPY1_1: return LessonStage{kLessonChapter, 0};
    case GuideManager::GUIDE_COPY1_2: return LessonStage{kLessonChapter, 1};
    case GuideManager::GUIDE_COPY1_3: return LessonStage{kLessonChapter, 2};
    case GuideManager::GUIDE_COPY1_4: return LessonStage{kLessonChapter, 3};
    case GuideManager::GUIDE_COPY1_5: return LessonStage{kLessonChapter, 4};
    case GuideManager::GUIDE_COPY2_1: return LessonStage{kLastLessonChapter, 0};
    default: return std::nullopt;
  }
}

std::optional<int32_t> StageGuideSteps::StageIdOf(int32_t step) {
  const std::optional<LessonStage> place = StageOf(step);
  const auto* chapter = place ? QvGame::Table::TableManager::GetCopyByID(place->chapter) : nullptr;
  // An unknown step, a missing chapter row and an empty slot all end up as 0 or less and return
  // nullopt, so a returned id is above 0.
  const int32_t stage = chapter ? chapter->GetSubcopybyIndex(place->slot) : 0;
  return stage > 0 ? std::optional<int32_t>(stage) : std::nullopt;
}
