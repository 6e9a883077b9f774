/*
 * Picks the window that follows a fight. NextWindowAfterFight only reads the player and the tables
 * and returns a route for its caller to carry out. The tutorial is checked first, then defeat,
 * then the return to the chapter list, and last whether the next stage opens a chapter; where one
 * of those last checks fails, the route is the plain stage list.
 */
#include "battle/screens/AfterFightRoute.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;
using Window = AfterFightRoute::Window;

AfterFightRoute To(Window window, bool victory) {
  AfterFightRoute route;
  route.window = window;
  route.showBottomBar = victory;
  return route;
}

bool StageKnown(const Obj_MyselfPlayer& me, int32_t id) {
  return std::any_of(me.normalCopys.begin(), me.normalCopys.end(), [id](const auto& s) { return s && s->id == id; });
}

}  // namespace

AfterFightRoute NextWindowAfterFight(const Obj_MyselfPlayer& me, int32_t guideStep, bool won) {
  // Decided before the result is looked at, so these tutorial steps lead to the main window after
  // a defeat too.
  if (guideStep != GuideManager::GUIDE_END && guideStep != GuideManager::GUIDE_COPY1_3) {
    AfterFightRoute route = To(Window::Main, false);
    route.finishGuideStep = guideStep == GuideManager::GUIDE_COPY1_3_END;
    return route;
  }
  if (!won) return To(Window::BattleFail, false);
  if (me.returnToSubCopy) return To(Window::PveSceneList, true);
  if (!me.curSubCopy) {
    eng::Debug::LogError("After the fight: no current stage; back to the stage list");
    return To(Window::PveBossList, true);
  }
  // Stage ids are taken to run on by one: after stage 12 comes 13, and without a row for 13 there
  // is nothing further to open.
  const int32_t next = me.curSubCopy->id + 1;
  const auto* nextRow = TableManager::GetCopydetailByID(next);
  if (!nextRow) return To(Window::PveBossList, true);
  const auto* currentRow = TableManager::GetCopydetailByID(me.curSubCopy->id);
  // A next stage the player already has, or one of the same chapter, opens no chapter.
  if (StageKnown(me, next) || (currentRow && currentRow->get_Copyfather() == nextRow->get_Copyfather()))
    return To(Window::PveBossList, true);
  const int32_t chapterId = nextRow->get_Copyfather();
  const auto* chapterRow = TableManager::GetCopyByID(chapterId);
  if (!chapterRow) {
    eng::Debug::LogError("After the fight: no Copy row " + std::to_string(chapterId) + " for stage " +
                         std::to_string(next));
    return To(Window::PveBossList, true);
  }
  // Reaching the level is enough: a chapter that asks for 10 admits a player of level 10.
  if (me.level < chapterRow->get_PlayerLevel()) return To(Window::PveBossList, true);
  const auto found = std::find_if(me.normalMainCopyList.begin(), me.normalMainCopyList.end(),
                                  [chapterId](const auto& c) { return c && c->copyId == chapterId; });
  if (found == me.normalMainCopyList.end() || me.curCopyWasCleared) return To(Window::PveBossList, true);
  // newChapter stays null on this route, so the current chapter is not changed.
  if ((*found)->copyId == AfterFightRoute::kMainScreenChapter) return To(Window::Main, true);
  AfterFightRoute route = To(Window::PveBossList, true);
  route.newChapter = *found;
  return route;
}
