// Where the talk after the first stage sends the player, by the stage just fought and the
// player's progress: the road a won stage takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LessonWorld.h"
#include "tutorial/GuideCopy1_1_End.h"
#include "tutorial/GuideGift.h"

namespace {

using Index = MainUILogic::ChildIndex;
using W = LessonWorld;
using Games::LogicObject::MainCopy;
using Games::LogicObject::SubCopy;

// Stage 14 of a chapter without a Copy row.
constexpr int32_t kOrphanStage = 14;
// Must stay an id without a Copy row: the expected error log and the orphan stage case both depend
// on it.
constexpr int32_t kNoChapter = 77;
// Zero-based, so the 29th tab-separated cell of a Copydetail row, the one that holds the stage's
// chapter.
constexpr size_t kFatherColumn = 28;

// The sample stages with one more row, a copy of stage 13's, in the chapter kNoChapter.
std::string StagesWithOrphan() {
  // Without the variable the path is relative to the working directory. A file that cannot be
  // opened leaves the text empty, and cells.at(0) below then throws.
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/resources/tables/Copydetail.txt");
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  std::string last;
  std::istringstream lines(text);
  // The tab in the prefix makes the whole id match: "13" followed by a tab is taken, while a row
  // for stage 134 is not.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("13\t", 0) == 0) last = line;
  std::vector<std::string> cells;
  std::istringstream row(last);
  for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
  cells.at(0) = std::to_string(kOrphanStage);
  cells.at(kFatherColumn) = std::to_string(kNoChapter);
  std::string orphan;
  // The tab depends on the text built so far, not on the cell, so empty cells in the middle keep
  // their place and the columns do not shift.
  for (const auto& cell : cells) orphan += (orphan.empty() ? "" : "\t") + cell;
  // Without this, a table whose last row lacks a newline would have the new row glued onto that
  // row.
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + orphan + '\n';
}

// Calls the lesson's ReturnToPVEList() directly, once per row of the table, with the player's
// progress set by hand. The next stage is the one just fought plus one.
TEST(ReturnToPveListTest, TheNextStageDecidesBetweenTheStageListTheChapterListAndTheMainWindow) {
  LessonWorld world;
  world.WriteTable("Copydetail", StagesWithOrphan());
  world.ExpectLog(eng::LogType::Error, "no Copy row " + std::to_string(kNoChapter));
  world.Enter(world.Newcomer(GuideManager::GUIDE_END));
  const auto lesson = GuideCopy1_1_End::get_Instance();
  const auto director = GuideDirector::get_Instance();
  // The director comes first, because the lesson is then given the director's guidePlayer and
  // mainUILogic.
  ASSERT_TRUE(director->Init());
  lesson->Init(director->guidePlayer, director->mainUILogic);

  struct Case {
    const char* why;
    int32_t stage;         // just fought
    int32_t chapter;       // its chapter, the current one
    int32_t level = 5;     // chapter 2 needs 5, chapter 3 needs 10
    bool back = false;     // returnToSubCopy
    bool cleared = false;  // curCopyWasCleared
    bool known = false;    // the next stage is among the player's stages
    int32_t step = GuideManager::GUIDE_END;
    Index opens;
    int32_t chapterAfter;
  };
  // The rows around stage 10 vary one thing at a time. Stage 11 belongs to chapter 3, which needs
  // level 10: at level 10 the current chapter becomes 3, while at level 9, with stage 11 already
  // known, or with the chapter cleared before, it stays 2.
  const Case cases[] = {
      {"the stage list asked to reopen", 1, 1, 5, true, false, false, GuideManager::GUIDE_END, Index::PveSceneList, 1},
      {"no next stage row", 134, 1003, 5, false, false, false, GuideManager::GUIDE_END, Index::PveBossList, 1003},
      {"next stage of the same chapter", 1, 1, 5, false, false, false, GuideManager::GUIDE_END, Index::PveBossList, 1},
      {"next stage known already", 10, 2, 10, false, false, true, GuideManager::GUIDE_END, Index::PveBossList, 2},
      {"level too low for its chapter", 10, 2, 9, false, false, false, GuideManager::GUIDE_END, Index::PveBossList, 2},
      {"chapter cleared before", 10, 2, 10, false, true, false, GuideManager::GUIDE_END, Index::PveBossList, 2},
      {"next chapter without a Copy row", 13, 4, 10, false, false, false, GuideManager::GUIDE_END, Index::PveBossList,
       4},
      {"a new chapter opens", 10, 2, 10, false, false, false, GuideManager::GUIDE_END, Index::PveBossList, 3},
      {"chapter 2 opens on the main window", 5, 1, 5, false, false, false, GuideManager::GUIDE_GIFT, Index::Main, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // No case expects the Hero window, so a call that opens nothing cannot pass on the window left
    // by the case before.
    W::MainRoot()->ActiveWindow(Index::Hero);
    auto& me = W::Model();
    me.level = c.level;
    me.returnToSubCopy = c.back;
    me.curCopyWasCleared = c.cleared;
    me.normalMainCopyList.clear();
    for (const int32_t id : {1, 2, 3, 4, 1003}) me.normalMainCopyList.push_back(std::make_shared<MainCopy>(id));
    me.normalCopys.clear();
    // Stages 1 up to the one fought, so for stage 10 the next one, 11, is missing unless the case
    // adds it as known.
    for (int32_t id = 1; id <= c.stage; ++id) me.normalCopys.push_back(std::make_shared<SubCopy>(id));
    if (c.known) me.normalCopys.push_back(std::make_shared<SubCopy>(c.stage + 1));
    me.curSubCopy = std::make_shared<SubCopy>(c.stage);
    me.curMainCopy = std::make_shared<MainCopy>(c.chapter);
    W::Guide().guideStep = c.step;
    W::Guide().guideShowing = true;
    // Hidden on purpose, so that the check below proves that the call brings the bar back.
    WorldScreensWorld::Bar()->hideBottomBar();

    lesson->ReturnToPVEList();
    EXPECT_EQ(W::Current(), c.opens);
    ASSERT_TRUE(me.curMainCopy);
    EXPECT_EQ(me.curMainCopy->copyId, c.chapterAfter);
    EXPECT_TRUE(WorldScreensWorld::Bar()->bottomBarParts[0]->activeSelf()) << "the bottom bar shows";
    // Only the gift step's road home lets the team tab start its lesson again.
    EXPECT_EQ(static_cast<bool>(W::Lesson<GuideGift>()), c.step == GuideManager::GUIDE_GIFT);
    world.Step();
  }
}

}  // namespace
