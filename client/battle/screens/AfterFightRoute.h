#pragma once
#include <cstdint>
#include <memory>

namespace Games::CharacterLogic {
class Obj_MyselfPlayer;
}
namespace Games::LogicObject {
class MainCopy;
}

// Where a stage fight leads once its friendship window is left. Outside the finished tutorial
// and its step 203 the main window opens (step 105 is finished first); a defeat opens the
// defeat window; a victory shows the bottom bar and opens the chapter list when the stage list
// is to reopen, else the stage list (of a newly opened chapter when the next stage opens one
// the player may enter), except that a newly opened chapter 2 leads to the main window.
// Missing table rows lead back to the current stage list.
struct AfterFightRoute {
  enum class Window { Main, BattleFail, PveSceneList, PveBossList };

  Window window = Window::Main;
  // Tutorial step 105 is finished before the main window opens.
  bool finishGuideStep = false;
  // A victory: the bottom bar shows before the window opens.
  bool showBottomBar = false;
  // The chapter that becomes Obj_MyselfPlayer::curMainCopy; null: it stays.
  std::shared_ptr<Games::LogicObject::MainCopy> newChapter;

  static constexpr int32_t kMainScreenChapter = 2;
};

AfterFightRoute NextWindowAfterFight(const Games::CharacterLogic::Obj_MyselfPlayer& me, int32_t guideStep, bool won);
