#pragma once

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

class GuideBasic;
class SelectTeamMemberController;
class TeamController;

// The pointing blocks the three team lessons share: a slot of the team tab (window 2), an item
// of the member picker (window 8) and its confirm button. Each waits for its window and anchor
// (never timing out) and points (GuideBasic::PointIn); the coroutines run on the lesson's
// object and end with it.
class GuideTeamRoad {
 public:
  using SlotGetter = eng::Ref<eng::Transform> (TeamController::*)() const;
  using ItemGetter = eng::Ref<eng::GameObject> (SelectTeamMemberController::*)() const;

  // The team tab's slot, mask and arrow hidden first.
  static eng::Coroutine PointAtSlot(eng::Ref<GuideBasic> lesson, SlotGetter slot);
  // The member picker's item in its frozen list, the object pointed at before put back.
  static eng::Coroutine PointAtMember(eng::Ref<GuideBasic> lesson, ItemGetter item);
  // The member picker's confirm button, its list scrolling again.
  static eng::Coroutine PointAtConfirm(eng::Ref<GuideBasic> lesson);
};
