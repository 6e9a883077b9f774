#pragma once
#include <cstdint>

#include "engine/Coroutine.h"
#include "engine/Ref.h"
#include "tutorial/GuideManager.h"

class GuideBasic;

// The road to a stage fight the stage lessons point along: the main screen's stage button, the
// tutorial's chapter in the chapter list (window 24), its stage in the stage list (25), an
// assist in the assist list (27) and the pre-battle screen's start button (26). Each block waits
// for its window and anchor (never timing out), freezes the list it points into and points
// (GuideBasic::PointIn), the first three after hiding the mask and arrow; the lesson's screens
// advance it. GuideCopy1_1 builds its lesson from the blocks; the other five stage lessons run
// the eight sub-steps of Run. The coroutines run on the lesson's object and end with it.
class GuideStageRoad {
 public:
  // The stage button, pointed at from its parent.
  static eng::Coroutine PointAtStageButton(eng::Ref<GuideBasic> lesson);
  // The tutorial chapter's item in the frozen chapter list.
  static eng::Coroutine PointAtChapter(eng::Ref<GuideBasic> lesson);
  // The step's stage in the frozen stage list; a chapter list frozen before scrolls again.
  static eng::Coroutine PointAtStage(eng::Ref<GuideBasic> lesson);
  // The assist to pick in the frozen assist list (the mask and arrow as they were).
  static eng::Coroutine PointAtAssist(eng::Ref<GuideBasic> lesson);
  // The pre-battle screen's start button, raised above the mask.
  static eng::Coroutine PointAtStart(eng::Ref<GuideBasic> lesson);
  // Lets the stage list or the assist list scroll again, puts the pointed object back and hides.
  static void LeaveStageList(GuideBasic& lesson);
  static void LeaveAssistList(GuideBasic& lesson);

  // Sub-step `step` of the lessons of steps 202, 203, 108, 110 and 112 (no speech): stage button,
  // chapter, stage, the assist list shown, the assist, the pre-battle screen shown, the start
  // button; the seventh, when the fight is granted, finishes `lesson`'s step before the battle
  // scene loads. Other sub-steps do nothing.
  static eng::Coroutine Run(eng::Ref<GuideBasic> lesson, int32_t step, GuideManager::GUIDE_STEP finished);
};
