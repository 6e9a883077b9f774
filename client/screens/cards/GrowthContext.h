#pragma once
#include "player/Obj_MyselfPlayer.h"
#include "tutorial/GuideManager.h"

// What the growth screens read of the session: the logged-in player, and whether the tutorial
// stands at its level-up lesson.
namespace GrowthContext {

inline Games::CharacterLogic::Obj_MyselfPlayer& Me() { return *Games::CharacterLogic::Obj_MyselfPlayer::GetMe(); }

inline bool AtUpdateStep() { return GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_UPDATE; }

}  // namespace GrowthContext
