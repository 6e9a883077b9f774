/*
 * Checks NextWindowAfterFight, which picks the window, bottom bar, tutorial progress and newly
 * opened chapter that follow a fight. The fixture builds chapter and stage tables from the sample
 * ones with known rows swapped in, then gives the player four normal chapters. A table-driven test
 * sets the player's state afresh for each case and compares the four parts of the returned route.
 * A second test covers a victory with no current stage.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ClientWorld.h"
#include "battle/screens/AfterFightRoute.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::MainCopy;
using Games::LogicObject::SubCopy;
using Window = AfterFightRoute::Window;

// The folder falls back to the working directory when PROJECT_SOURCE_DIR is unset. A file that
// can't be opened yields an empty string, not a failure here.
std::string SampleTable(const std::string& name) {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/resources/tables/" + name + ".txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The id is column 0 and cells are keyed from 1, so a row has columns + 1 fields. Columns without
// a cell become "0", and keys beyond the count are ignored.
std::string Row(int32_t id, int columns, const std::map<int, std::string>& cells) {
  std::string row = std::to_string(id);
  for (int c = 1; c <= columns; ++c) row += "\t" + (cells.contains(c) ? cells.at(c) : std::string("0"));
  return row + "\n";
}

// A sample table without its row of one id.
std::string WithoutRow(const std::string& table, int32_t id) {
  std::stringstream in(table);
  std::string out;
  // The tab keeps the match to the whole id: removing 4 drops "4\t..." but leaves "40\t...".
  const std::string key = std::to_string(id) + "\t";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) != 0) out += line + "\n";
  // Each kept line ends in a newline, even if the input's last one didn't, so an appended Row
  // starts on its own line.
  return out;
}

// The sample chapters 1 (stages 1-5), 2 (6-10, level 5) and 3 (11, 12, level 10), and a
// chapter 4 (stage 13, level 20) in place of the sample's row 4.
class AfterFightRouteTest : public ::testing::Test {
 protected:
  AfterFightRouteTest() {
    // The old row goes first so that id 4 appears once. Columns 10 and 11 hold the level 20 and
    // stage 13 that the last chapter cases rely on.
    world.WriteTable("Copy",
                     WithoutRow(SampleTable("Copy"), 4) + Row(4, 27, {{1, "11004"}, {8, "4"}, {10, "20"}, {11, "13"}}));
    world.WriteTable("Copydetail", WithoutRow(SampleTable("Copydetail"), 13) + Row(13, 37, {{1, "12013"}, {28, "4"}}));
    me = Obj_MyselfPlayer::GetMe();
    for (int32_t chapter : {1, 2, 3, 4}) me->normalMainCopyList.push_back(std::make_shared<MainCopy>(chapter));
  }

  ClientWorld world;
  Obj_MyselfPlayer* me = nullptr;
};

TEST_F(AfterFightRouteTest, OneTableOfWhereAFightLeads) {
  // Rows fill the fields by position. Window and bottomBar have no defaults, so a row must spell
  // out the four flags before them; a finishStep or newChapter left off means false or -1.
  struct Case {
    const char* name;
    int32_t step;
    bool won;
    int32_t stage;
    int32_t level;
    bool returnToSubCopy = false;
    bool cleared = false;
    bool nextKnown = false;
    bool chapterListed = true;
    Window window;
    bool bottomBar;
    bool finishStep = false;
    int32_t newChapter = -1;
  };
  // Neighbouring rows often differ in one input. Stage 5 at level 5 leads to Main, but at level 4,
  // with the next stage known, or with the chapter cleared, it leads to PveBossList. Likewise
  // stage 12 opens chapter 4 at level 20 and not at 19.
  const Case cases[] = {
      {"step 105 finishes its step", 105, true, 3, 5, false, false, false, true, Window::Main, false, true},
      {"step 104 keeps its step", 104, true, 3, 5, false, false, false, true, Window::Main, false},
      {"another tutorial step", 110, true, 3, 5, false, false, false, true, Window::Main, false},
      {"a defeat", 900, false, 3, 5, false, false, false, true, Window::BattleFail, false},
      {"a defeat at step 203", 203, false, 3, 5, false, false, false, true, Window::BattleFail, false},
      {"the stage list reopens", 900, true, 3, 5, true, false, false, true, Window::PveSceneList, true},
      {"the next stage in the same chapter", 203, true, 3, 5, false, false, false, true, Window::PveBossList, true},
      {"a next stage already known", 900, true, 5, 5, false, false, true, true, Window::PveBossList, true},
      {"chapter 1's last stage opens chapter 2", 900, true, 5, 5, false, false, false, true, Window::Main, true},
      {"chapter 2 below its level", 900, true, 5, 4, false, false, false, true, Window::PveBossList, true},
      {"a cleared chapter", 900, true, 5, 5, false, true, false, true, Window::PveBossList, true},
      {"chapter 2's last stage opens chapter 3", 900, true, 10, 12, false, false, false, true, Window::PveBossList,
       true, false, 3},
      {"a new chapter the player does not list", 900, true, 10, 12, false, false, false, false, Window::PveBossList,
       true},
      {"chapter 3's last stage below chapter 4's level", 900, true, 12, 19, false, false, false, true,
       Window::PveBossList, true},
      {"chapter 3's last stage at chapter 4's level", 900, true, 12, 20, false, false, false, true, Window::PveBossList,
       true, false, 4},
      {"no row for the next stage", 900, true, 13, 30, false, false, false, true, Window::PveBossList, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one player, so every input is assigned again here; otherwise one case's
    // state would leak into the next.
    me->curSubCopy = std::make_shared<SubCopy>(c.stage);
    me->level = c.level;
    me->returnToSubCopy = c.returnToSubCopy;
    me->curCopyWasCleared = c.cleared;
    me->normalCopys.clear();
    if (c.nextKnown) me->normalCopys.push_back(std::make_shared<SubCopy>(c.stage + 1));
    // A copy of the list, whose shared pointers keep the chapters alive while the player's own
    // list is empty.
    const auto listed = me->normalMainCopyList;
    if (!c.chapterListed) me->normalMainCopyList.clear();
    const AfterFightRoute route = NextWindowAfterFight(*me, c.step, c.won);
    me->normalMainCopyList = listed;
    EXPECT_EQ(route.window, c.window);
    EXPECT_EQ(route.showBottomBar, c.bottomBar);
    EXPECT_EQ(route.finishGuideStep, c.finishStep);
    // A null newChapter is read as -1, the default in Case, so rows that open no chapter can omit
    // it.
    EXPECT_EQ(route.newChapter ? route.newChapter->copyId : -1, c.newChapter);
  }
}

TEST_F(AfterFightRouteTest, AVictoryWithoutACurrentStageGoesBackToTheStageList) {
  // The expected error is registered before the call that logs it.
  world.ExpectLog(eng::LogType::Error, "no current stage");
  me->curSubCopy = nullptr;
  EXPECT_EQ(NextWindowAfterFight(*me, GuideManager::GUIDE_END, true).window, Window::PveBossList);
}

}  // namespace
