/*
 * Drives the chapter, stage and assist-pick windows of the client through a real log-in against a
 * local game server. The fixture tests share one path: Made() builds an account, LogIn() stores
 * it, signs in and boots the main scene, and OpenChapters() or OpenStages() then reaches a window
 * by the calls and taps the game itself uses. After that a test edits the client's player object
 * directly, taps items, and reads window indices, labels, box texts and the requests the server
 * recorded. LogIn has to come before the window helpers, because root is unset until it finishes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../screens/world/WorldScreensWorld.h"
#include "LocalGameServer.h"
#include "base/Ranges.h"
#include "battle/screens/BattleScreensPrefabs.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/SelectAssistController.h"
#include "core/ObjectNames.h"
#include "core/roots/UiEdits.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "player/AssistFriend.h"
#include "player/FormationKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/CSShop.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideCopy1_1.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;
using M = PVEMainController;
using S = PVESubController;
using A = SelectAssistController;
namespace msg = kelgame::message;

// Message ids used to pick these two requests out of the server's record, to check how often the
// client sent them.
constexpr int32_t kCSGetRandomAssistanceList = 20044;
constexpr int32_t kCSShop = 20070;
// The stamina cap of level 5 in the client's copy of Idexperience: stage 2 (cost 5) is just
// within it, stage 3 (cost 6) beyond it.
constexpr int32_t kCap = 5;

// The built-in levels with level 5's stamina cap lowered to kCap.
std::string CappedLevels() {
  // Without the environment variable the path is taken from the working directory, which then has
  // to be the project root.
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/resources/tables/Idexperience.txt");
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // The tab in the prefix limits the match to the row whose first cell is exactly 5; a row for
    // level 50 starts with "50" and passes through unchanged.
    if (line.rfind("5\t", 0) == 0) {
      std::vector<std::string> cells;
      std::stringstream cellsIn(line);
      for (std::string cell; std::getline(cellsIn, cell, '\t');) cells.push_back(cell);
      // The third column holds the stamina cap. The other cells are put back as they were read, so
      // the row changes in this one value.
      cells[2] = std::to_string(kCap);
      line.clear();
      // The line is empty only until the first cell, "5", has gone in, so a tab lands between
      // cells and not at the start.
      for (const auto& cell : cells) line += (line.empty() ? "" : "\t") + cell;
    }
    out += line + "\n";
  }
  return out;
}

// Box texts are compared with the popup table's own content, so a reworded row does not break the
// tests. The row must exist, since the pointer is used at once.
std::string Popup(int32_t id) { return QvGame::Table::TableManager::GetPopupByID(id)->get_Content(); }

// A player made to measure, logged in against the local game server over loopback, with the
// main scene up: level 5, a team of five of cost 20, stages 1 and 2 cleared and 3 open.
class RoadScreensTest : public ::testing::Test {
 protected:
  // The prefabs and the capped level table have to be in place before LogIn boots the main scene;
  // world, being a member, is already built when this body runs.
  RoadScreensTest() {
    BattleScreensPrefabs::Register();
    world.WriteTable("Idexperience", CappedLevels());
  }

  // Returns an account that is not yet on the server, so a test can still change its fields before
  // LogIn stores it. The values matter to later cases: the five cards cost 20 together, and level
  // 5 is just enough for chapter 2.
  Player Made() {
    Player p = server.NewPlayer();
    p.name = "Tester";
    p.level = 5;
    p.finishStep = 900;
    p.power = 30;
    p.dollar = 500;
    p.bagCapacity = 40;
    p.team.clear();
    for (const int32_t t : {1001, 1002, 1003, 1004, 1008}) p.team.push_back(p.AddCard(t));
    // Pairs of stage id and play count: a count of 1 shows as cleared, while 0 means open but not
    // yet cleared.
    p.stages = {{1, 1}, {2, 1}, {3, 0}};
    return p;
  }
  // Another account lending its leader, a friend of `me` with the points when points >= 0.
  int64_t Lender(Player& me, const std::string& name, int32_t templateId, int32_t points) {
    // The lender is stored on the server at once because its id is needed for the friend record.
    // `me` changes in memory only, so Lender must be called before LogIn stores that account.
    Player other = server.NewPlayer();
    other.name = name;
    other.level = 9;
    other.finishStep = 900;
    other.team = {other.AddCard(templateId)};
    // Card level 7 differs from player level 9 so that a picker label showing the wrong one of the
    // two is caught.
    other.cards.back().level = 7;
    const int64_t id = server.PutPlayer(other);
    // Negative points leave out the friend record, which makes the lender a stranger. Zero points
    // still make a friend.
    if (points >= 0) me.friends.push_back({id, -1, 0, points});
    return id;
  }
  // The order is fixed: the account must be stored to have an id to log in with, the user info is
  // fetched after the log-in, and the main scene is booted only then. root is read last, because
  // that scene provides it.
  void LogIn(Player p) {
    const int64_t id = server.PutPlayer(std::move(p));
    ASSERT_TRUE(server.LogIn(world, std::to_string(id)));
    ASSERT_TRUE(server.FetchUserInfo(world));
    world.BootMainScene();
    root = WorldScreensWorld::MainRoot();
  }
  template <class C>
  eng::Ref<C> Screen(Index index) const {
    // An unavailable window gives an empty reference instead of a crash, so callers can assert on
    // the result.
    const auto window = root->getController(index);
    return window ? window->GetComponent<C>() : eng::Ref<C>();
  }
  eng::Ref<M> OpenChapters() {
    // A frame is run after the request to open the window, before its component is looked up.
    root->LoadMainToPveSceneList();
    world.Step();
    return Screen<M>(Index::PveSceneList);
  }
  eng::Ref<S> OpenStages(int32_t chapterIndex = 0) {
    // Chapter items are named by their position from 0, not by chapter id, so index 0 opens
    // chapter 1. The tap is checked with EXPECT because gtest's ASSERT needs a function returning
    // void.
    auto chapters = OpenChapters();
    EXPECT_TRUE(world.Tap(Item(chapters->normalGrid, std::to_string(chapterIndex))));
    world.Step();
    return Screen<S>(Index::PveBossList);
  }
  // A missing child gives an empty reference, which lets a test report the absent item by name or
  // index rather than fail inside the lookup.
  static eng::Ref<eng::GameObject> Item(const eng::Ref<eng::GameObject>& grid, const std::string& name) {
    const auto found = grid->transform()->Find(name);
    return found ? found->gameObject() : eng::Ref<eng::GameObject>();
  }
  // Sorted as text, so the result tells which items exist but not their order on screen, and "10"
  // would come before "2". The picker test, where order matters, reads the children directly
  // instead.
  static std::vector<std::string> Names(const eng::Ref<eng::GameObject>& grid) {
    std::vector<std::string> names;
    for (int i = 0; i < grid->transform()->childCount(); ++i) names.push_back(grid->transform()->GetChild(i)->name());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Text(const eng::Ref<eng::GameObject>& item, std::string_view part) {
    return WorldScreensWorld::Text(UiEdits::ChildOf(item, part));
  }
  // False both for a child that is absent and for one that is switched off. Only the child's own
  // flag is read, so an inactive parent does not make it false.
  static bool Shown(const eng::Ref<eng::GameObject>& item, std::string_view part) {
    const auto go = UiEdits::ChildOf(item, part);
    return go && go->activeSelf();
  }

  // Built in this order and destroyed in reverse, so the server goes away while the world still
  // exists.
  WorldScreensWorld world;
  LocalGameServer server;
  // Set by LogIn. A test that boots the main scene again must read it again, since this reference
  // belongs to the earlier scene.
  eng::Ref<MainUILogic> root;
};

// Both sides of each limit are covered: 119 s is still "Soon" and 120 s is "2 min"; 3599 s drops
// its last 59 s to give "59 min"; 86399 s is one second short of a day and gives "23 h". Zero and
// negative times also read "Soon".
TEST(ConvertSecondTest, CountsDownInWholeUnits) {
  const std::vector<std::pair<int32_t, std::string>> cases{{-5, "Soon"},    {0, "Soon"},      {119, "Soon"},
                                                           {120, "2 min"},  {3599, "59 min"}, {3600, "1 h"},
                                                           {86399, "23 h"}, {86400, "1 d"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(PVEMainController::ConvertSecond(seconds), text) << seconds;
}

// The level decides how chapter 2 reacts, not whether it is listed. At level 5 it takes the tap
// and opens its stages; at level 4 it still shows, with the other level prefix and no button.
TEST_F(RoadScreensTest, ChaptersOpenOneByOneAndAChapterAboveTheLevelIsInert) {
  Player p = Made();
  p.stages = {{1, 0}};
  LogIn(p);
  auto* me = Obj_MyselfPlayer::GetMe();
  auto chapters = OpenChapters();
  ASSERT_TRUE(chapters);
  EXPECT_EQ(Names(chapters->normalGrid), (std::vector<std::string>{"0"})) << "only chapter 1 with nothing cleared";
  const auto first = Item(chapters->normalGrid, "0");
  EXPECT_EQ(Text(first, M::ItemNameChild), "Chapter 1: The Border Road");
  EXPECT_EQ(Text(first, M::ItemStatusChild), M::kNotClearedText);
  EXPECT_EQ(Text(first, M::ItemLevelChild), "") << "PlayerLevel 0 shows no level";
  EXPECT_FALSE(Shown(first, M::ItemCountdownChild));
  EXPECT_EQ(chapters->titleSprite->spriteName(), M::kNormalTitleSprite);

  // Chapter 1 cleared (its last stage too): chapter 2 (PlayerLevel 5) comes next.
  for (const auto& [level, inert] : std::vector<std::pair<int32_t, bool>>{{5, false}, {4, true}}) {
    SCOPED_TRACE("level " + std::to_string(level));
    me->level = level;
    for (const auto& stage : me->normalCopys) stage->count = 1;
    // Stages 4 and 5 complete chapter 1. Without a cleared record for its last stage, 5, chapter 2
    // would not be expected in the list.
    for (int32_t id = 4; id <= 5; ++id) {
      auto extra = std::make_shared<Games::LogicObject::SubCopy>();
      extra->id = id;
      extra->count = 1;
      me->normalCopys.push_back(extra);
    }
    // The window is left and opened again so that the list is built from the records just edited.
    root->ReturnToMainUI();
    chapters = OpenChapters();
    EXPECT_EQ(Names(chapters->normalGrid), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Text(Item(chapters->normalGrid, "0"), M::ItemStatusChild), M::kClearedText);
    const auto second = Item(chapters->normalGrid, "1");
    EXPECT_EQ(Text(second, M::ItemLevelChild),
              std::string(inert ? M::kLevelNeededPrefix : M::kLevelReachedPrefix) + "5" + std::string(M::kLevelSuffix));
    // An inert item is one without the button component; its label and its place in the grid stay.
    EXPECT_EQ(second->GetComponent<UIImageButton>() == nullptr, inert);
    // The tap is expected to land at both levels, so its result does not show whether the item
    // reacted. The window index checked below does.
    ASSERT_TRUE(world.Tap(second));
    world.Step();
    EXPECT_EQ(root->getCurrentWindowIndex(), inert ? Index::PveSceneList : Index::PveBossList);
    if (!inert) {
      // Position 1 in the list has to lead to chapter id 2.
      EXPECT_EQ(me->curMainCopy->copyId, 2);
    }
  }
}

// Walks the activity tab down to a stage list and back. The tab is held in copyType on the chapter
// window's component, so it survives opening the stages and is still Activity on return.
TEST_F(RoadScreensTest, TheActivityTabShowsCountdownsAndTheMarkerFlagsRunsLeft) {
  LogIn(Made());
  auto chapters = OpenChapters();
  const auto marker = UiEdits::ChildOf(chapters->activityButton, M::MarkerChild);
  EXPECT_TRUE(marker->activeSelf()) << "chapter 3 is open and its stages have runs left";
  ASSERT_TRUE(world.Tap(chapters->activityButton));
  EXPECT_EQ(chapters->copyType, Games::LogicObject::CopyType::Activity);
  EXPECT_TRUE(chapters->activityGrid->activeSelf());
  EXPECT_FALSE(chapters->normalGrid->activeSelf());
  // The tab's own button is hidden while that tab is showing.
  EXPECT_FALSE(chapters->activityButton->activeSelf());
  EXPECT_EQ(chapters->titleSprite->spriteName(), M::kActivityTitleSprite);
  // Open now first, closing in 7200 s; then the one opening in 90000 s, which takes no tap.
  const auto open = Item(chapters->activityGrid, "0");
  const auto later = Item(chapters->activityGrid, "1");
  EXPECT_EQ(Text(open, M::ItemNameChild), "Festival Grounds");
  EXPECT_EQ(Text(open, M::ItemStatusChild), M::kOpenText);
  EXPECT_EQ(Text(open, M::ItemCountdownCaptionChild), M::kClosesInText);
  EXPECT_EQ(Text(open, M::ItemCountdownChild), "2 h");
  EXPECT_EQ(Text(open, M::ItemDescriptionChild), "Rare cards drop here.");
  EXPECT_FALSE(Shown(open, M::ItemLevelChild));
  EXPECT_EQ(Text(later, M::ItemNameChild), "Lantern Night");
  EXPECT_EQ(Text(later, M::ItemStatusChild), M::kNotOpenText);
  EXPECT_EQ(Text(later, M::ItemCountdownCaptionChild), M::kOpensInText);
  // 90000 s is 25 hours, and the countdown keeps whole units only, so the extra hour is dropped
  // and the text is "1 d".
  EXPECT_EQ(Text(later, M::ItemCountdownChild), "1 d");
  // As with a chapter above the player's level, a chapter that is not open yet has no button, and
  // tapping it leaves the window as it is.
  EXPECT_EQ(later->GetComponent<UIImageButton>(), nullptr);
  ASSERT_TRUE(world.Tap(later));
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::PveSceneList);

  // The open chapter's stages: all listed with their runs; back reopens the chapters on the
  // activity tab, and back from there goes to the normal tab, then to the main window.
  ASSERT_TRUE(world.Tap(open));
  world.Step();
  auto stages = Screen<S>(Index::PveBossList);
  ASSERT_EQ(root->getCurrentWindowIndex(), Index::PveBossList);
  EXPECT_EQ(Names(stages->grid), (std::vector<std::string>{"11", "12"}));
  const auto stage = Item(stages->grid, "11");
  EXPECT_EQ(Text(stage, S::ItemStatusChild), M::kOpenText);
  EXPECT_EQ(Text(stage, S::ItemRunStateChild), S::kRunsLeftText);
  // The account has no record for stage 11, so none of its limit of 5 runs is used: 5 - 0 = 5.
  EXPECT_EQ(Text(stage, S::ItemRemainingChild), "5 left");
  EXPECT_EQ(stages->titleSprite->spriteName(), M::kActivityTitleSprite);
  ASSERT_TRUE(world.Tap(stages->transform()->Find(S::BackButtonChild)->gameObject()));
  world.Step();
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::PveSceneList);
  EXPECT_EQ(chapters->copyType, Games::LogicObject::CopyType::Activity);
  // The first press of back only changes the tab within the same window; the second one leaves it.
  ASSERT_TRUE(world.Tap(chapters->transform()->Find(M::BackButtonChild)->gameObject()));
  EXPECT_EQ(chapters->copyType, Games::LogicObject::CopyType::Normal);
  ASSERT_TRUE(world.Tap(chapters->transform()->Find(M::BackButtonChild)->gameObject()));
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main);
}

// A stage is inert when exactly 0 runs remain. Stage 11 has used 5 of 5 and loses its button,
// while stage 12 has gone past its limit, so its remainder is not 0 and it keeps both its button
// and the runs-left text.
TEST_F(RoadScreensTest, NoRunsLeftMakesStagesInertAndHidesTheMarker) {
  Player p = Made();
  p.stages[11] = 5;  // CopyLimit 5: none left
  p.stages[12] = 7;  // more than the limit: still playable
  LogIn(p);
  auto chapters = OpenChapters();
  // Stage 12 can still be tapped below, yet it does not light the marker: a stage played beyond
  // its limit does not count as having runs left here.
  EXPECT_FALSE(UiEdits::ChildOf(chapters->activityButton, M::MarkerChild)->activeSelf());
  chapters->OnBtnActivity();
  ASSERT_TRUE(world.Tap(Item(chapters->activityGrid, "0")));
  world.Step();
  auto stages = Screen<S>(Index::PveBossList);
  const auto none = Item(stages->grid, "11");
  EXPECT_EQ(Text(none, S::ItemRunStateChild), S::kNoRunsLeftText);
  EXPECT_EQ(Text(none, S::ItemRemainingChild),
            std::string(S::kNoneRemainingPrefix) + "0" + std::string(S::kRemainingSuffix));
  EXPECT_EQ(none->GetComponent<UIImageButton>(), nullptr);
  const auto over = Item(stages->grid, "12");
  EXPECT_EQ(Text(over, S::ItemRunStateChild), S::kRunsLeftText);
  EXPECT_NE(over->GetComponent<UIImageButton>(), nullptr);
}

// After a fight the chapter window is asked for with returnToSubCopy set, and it has to pass the
// player on to the stage list or the main window. The flag serves one showing and must be false
// afterwards.
TEST_F(RoadScreensTest, TheFirstShowingAfterAFightReturnsToTheRightPlace) {
  struct Case {
    const char* name;
    int32_t stage;              // the stage just fought
    std::vector<int32_t> open;  // stages the server holds records for
    bool wasCleared;
    int32_t level;
    Index window;
    int32_t chapter;  // of the stage list shown
  };
  // Row two alone ends at the main window: stage 5 was chapter 1's last, the chapter was not
  // cleared before, level 5 meets chapter 2's need and stage 6 has no record. Each later row
  // changes one of these facts, and that is enough to lead back to chapter 1's stages.
  const std::vector<Case> cases{
      {"the next stage is in the same chapter", 2, {1, 2, 3}, false, 5, Index::PveBossList, 1},
      {"the last stage opened chapter 2", 5, {1, 2, 3, 4, 5}, false, 5, Index::Main, 0},
      {"the chapter had been cleared before", 5, {1, 2, 3, 4, 5}, true, 5, Index::PveBossList, 1},
      {"the next chapter is above the level", 5, {1, 2, 3, 4, 5}, false, 4, Index::PveBossList, 1},
      {"the next stage already has a record", 5, {1, 2, 3, 4, 5, 6}, false, 5, Index::PveBossList, 1},
  };
  LogIn(Made());
  world.AllowErrors();
  auto* me = Obj_MyselfPlayer::GetMe();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so records from the row before cannot stand in for those this row
    // leaves out.
    me->normalCopys.clear();
    for (const int32_t id : c.open) {
      auto s = std::make_shared<Games::LogicObject::SubCopy>();
      s->id = id;
      s->count = 1;
      me->normalCopys.push_back(s);
    }
    me->level = c.level;
    me->curSubCopy = std::make_shared<Games::LogicObject::SubCopy>(c.stage);
    me->curCopyWasCleared = c.wasCleared;
    // Cleared so that the chapter checked at the end must have been worked out from the stage just
    // fought.
    me->curMainCopy = nullptr;
    me->returnToSubCopy = true;
    // Booting replaces the scene, so root is fetched again before it is used.
    world.BootMainScene();
    root = WorldScreensWorld::MainRoot();
    root->LoadPveSceneList();
    world.Step();
    world.Step();
    EXPECT_FALSE(me->returnToSubCopy);
    EXPECT_EQ(root->getCurrentWindowIndex(), c.window);
    // Chapter 0 marks the row that ends at the main window, where there is no stage list whose
    // chapter could be checked.
    if (c.chapter > 0) {
      ASSERT_TRUE(me->curMainCopy);
      EXPECT_EQ(me->curMainCopy->copyId, c.chapter);
    }
  }
}

// Fixes the order of the checks made on a stage tap: bag space, team cost against leadership,
// stage cost against the level's cap, then stamina at hand. The "alone" rows prove that a check
// works by itself; the "too" rows add later failures and still expect the earliest popup. In the
// last row cost 20 meets leadership 20, and cost 5 meets both cap 5 and stamina 5, so equality
// passes.
TEST_F(RoadScreensTest, TheChecksRunInOrderAndTheFirstFailureEndsThem) {
  struct Case {
    const char* name;
    bool bagFull;
    int32_t leadership;
    int32_t stage;
    int32_t power;
    int32_t popup;  // 0: all pass
  };
  // The team costs 20; stage 1 costs 4, 2 costs 5 (= the cap), 3 costs 6.
  const std::vector<Case> cases{
      {"bag full alone", true, 20, 1, 30, S::kBagFullPopup},
      {"team over the leadership alone", false, 19, 1, 30, S::kLeadershipPopup},
      {"stage beyond the level's cap alone", false, 20, 3, 30, S::kStaminaCapPopup},
      {"bag full, with every later check failing too", true, 19, 3, 0, S::kBagFullPopup},
      {"team over the leadership, stamina short too", false, 19, 3, 0, S::kLeadershipPopup},
      {"stage beyond the level's cap, stamina short too", false, 20, 3, 0, S::kStaminaCapPopup},
      {"stamina short of the cost", false, 20, 2, 4, S::kStaminaOfferPopup},
      {"equal values pass", false, 20, 2, 5, 0},
  };
  LogIn(Made());
  auto* me = Obj_MyselfPlayer::GetMe();
  auto stages = OpenStages();
  ASSERT_TRUE(stages);
  EXPECT_EQ(Names(stages->grid), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Text(Item(stages->grid, "3"), S::ItemStatusChild), M::kNotClearedText);
  EXPECT_EQ(Text(Item(stages->grid, "2"), S::ItemStatusChild), M::kClearedText);
  EXPECT_EQ(Text(Item(stages->grid, "2"), S::ItemCostChild), "5");
  EXPECT_FALSE(Shown(Item(stages->grid, "2"), S::ItemRunStateChild));
  const size_t bag = me->cardBagList.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bag is full when the card count equals the maximum; the other rows leave exactly one
    // free place.
    me->bagMax = static_cast<int32_t>(bag) + (c.bagFull ? 0 : 1);
    me->leadership = c.leadership;
    me->power = c.power;
    // Set to the opposite of the expected values, so the checks below show that the tap itself
    // writes the flag, even when a check fails, and that a failed check leaves curSubCopy empty.
    me->curCopyWasCleared = true;
    me->curSubCopy = nullptr;
    ASSERT_TRUE(world.Tap(Item(stages->grid, std::to_string(c.stage))));
    EXPECT_FALSE(me->curCopyWasCleared);
    if (c.popup != 0) {
      EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Popup(c.popup));
      EXPECT_EQ(me->curSubCopy, nullptr);
      // The box is removed so that the next row reads its own popup and not this one.
      BoxManager::removeMessage();
      continue;
    }
    // The passing row has to stay last, because it leaves the stage list that the other rows tap.
    EXPECT_EQ(me->curSubCopy->id, c.stage);
    EXPECT_FALSE(me->curCopyWasCleared) << "chapter 1 is not cleared";
    // The picker opens only after the server has answered with candidates, which takes a varying
    // number of frames.
    ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::SelectAssist; }));
  }
  // A few more frames give a late, unwanted request time to reach the server before the count is
  // taken.
  world.Steps(3);
  EXPECT_EQ(server.Sent(kCSGetRandomAssistanceList).size(), 1u) << "only the passing tap asked for candidates";
}

// A level the server may send that the Idexperience table lacks a row for, even in its built-in
// copy: the stage's tap tells the player the game's data is damaged, rather than doing nothing
// or refusing the stage for its stamina cap.
TEST_F(RoadScreensTest, AStageTappedAtALevelWithoutItsRowShowsTheDamagedDataBox) {
  LogIn(Made());
  auto* me = Obj_MyselfPlayer::GetMe();
  auto stages = OpenStages();
  ASSERT_TRUE(stages);
  me->level = base::Ranges::kPlayerLevel.max;
  // Confirms the premise of the test: the highest level the range allows has no row in the table.
  ASSERT_EQ(QvGame::Table::TableManager::GetIdexperienceByID(me->level), nullptr);
  // Both errors are announced before the tap that causes them, so that they count as expected.
  world.ExpectLog(eng::LogType::Error, "Table file Idexperience.txt: the built-in copy cannot be read (it has no row " +
                                           std::to_string(me->level) + ", the player's level)");
  world.ExpectLog(eng::LogType::Error, "no Idexperience row for level " + std::to_string(me->level));  // the top bar
  ASSERT_TRUE(world.Tap(Item(stages->grid, "2")));
  EXPECT_TRUE(BoxManager::damagedDataShown());
  EXPECT_EQ(me->curSubCopy, nullptr);
  // Frames are run first so that a request sent by mistake would have arrived before the record is
  // found empty.
  world.Steps(3);
  EXPECT_TRUE(server.Sent(kCSGetRandomAssistanceList).empty());
}

// The tap moves the lesson on by one sub-step even though the full bag then stops the stage from
// opening, and the popup does not take that step back.
TEST_F(RoadScreensTest, AFailingCheckKeepsTheLessonsAdvance) {
  LogIn(Made());
  auto* me = Obj_MyselfPlayer::GetMe();
  auto stages = OpenStages();
  // Set after the stage list is open, so the taps that led there are not part of the lesson being
  // measured.
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_COPY1_1;
  const int32_t before = GuideCopy1_1::get_Instance()->subStep;
  me->bagMax = static_cast<int32_t>(me->cardBagList.size());
  ASSERT_TRUE(world.Tap(Item(stages->grid, "1")));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Popup(S::kBagFullPopup));
  EXPECT_EQ(GuideCopy1_1::get_Instance()->subStep, before + 1);
}

// Tests both sides of the price of 50: with 49 the offer leads to the purchase window and sends no
// shop request, with 50 it buys and leaves 50 - 50 = 0.
TEST_F(RoadScreensTest, TheStaminaOfferBuysWithFiftyDiamondsAndOffersDiamondsBelow) {
  Player p = Made();
  // The server's copy holds 50 throughout, so it can grant the second pass. The 49 of the first
  // pass is set on the client only, whose own check must stop the purchase.
  p.dollar = 50;
  LogIn(p);
  auto* me = Obj_MyselfPlayer::GetMe();
  auto stages = OpenStages();
  for (const int32_t dollars : {49, 50}) {
    SCOPED_TRACE(std::to_string(dollars) + " diamonds");
    me->power = 0;
    me->dollar = dollars;
    ASSERT_TRUE(world.Tap(Item(stages->grid, "1")));
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Popup(S::kStaminaOfferPopup));
    const auto ok = BoxManager::getYesButton();
    ASSERT_TRUE(ok);
    // The button's object name carries the kind of purchase, the same number the shop request must
    // hold below.
    EXPECT_EQ(ok->name(), std::to_string(S::kStaminaKind));
    ASSERT_TRUE(world.Tap(ok));
    if (dollars < S::kOfferPrice) {
      EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Popup(BoxManager::kNotEnoughDiamondsPopup));
      ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
      EXPECT_EQ(root->getCurrentWindowIndex(), Index::Purchase);
      // Had the window opened twice, the last window would be the purchase window itself.
      EXPECT_EQ(root->GetLastWindowIndex(), Index::PveBossList) << "the purchase window opened once";
      EXPECT_EQ(server.Sent(kCSShop).size(), 0u);
      // The purchase window asks for its products; its answer comes before the stages reopen.
      ASSERT_TRUE(world.StepUntil([] { return !card_net::NetworkSender::Instance().busy; }));
      root->LoadPveBossList();
      continue;
    }
    ASSERT_TRUE(
        world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Popup(BoxManager::kBuyPowerDonePopup); }));
    // One request after both passes: the pass with 49 diamonds added none.
    ASSERT_EQ(server.Sent(kCSShop).size(), 1u);
    msg::CSShop sent;
    for (const auto& r : server.Requests())
      if (r.messageId == kCSShop) sent.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    EXPECT_EQ(sent.Type(), S::kStaminaKind);
    EXPECT_EQ(me->dollar, 0);
    EXPECT_GT(me->power, 0) << "the server refilled the stamina";
    EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Bar()->diamondLabelObject), "0") << "the top bar refreshed";
  }
}

// Points come first: the stranger's 3-star card stands behind a friend's 2-star one. Equal points
// of 30 are settled by stars, 4 before 2. The nameless lender has 90 points and would lead the
// list if it were shown.
TEST_F(RoadScreensTest, ThePickerOrdersByPointsThenStarsAndPlacesTheChosenCard) {
  Player p = Made();
  const int64_t twoStars = Lender(p, "Ada", 1002, 30);  // 2 stars
  const int64_t fourStars = Lender(p, "Bo", 1009, 30);  // 4 stars, equal points
  Lender(p, "", 1020, 90);                              // no name: not shown
  const int64_t stranger = Lender(p, "Cy", 1004, -1);   // 3 stars, a stranger
  LogIn(p);
  auto* me = Obj_MyselfPlayer::GetMe();
  auto stages = OpenStages();
  ASSERT_TRUE(world.Tap(Item(stages->grid, "1")));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::SelectAssist; }));
  auto picker = Screen<A>(Index::SelectAssist);
  ASSERT_TRUE(picker);
  // The order is read from the grid's children, since Names() would sort it away. An item's object
  // name holds the lender's id.
  std::vector<int64_t> order;
  for (int i = 0; i < picker->grid->transform()->childCount(); ++i)
    order.push_back(*ObjectNames::IdOf(picker->grid->transform()->GetChild(i)->gameObject()));
  EXPECT_EQ(order, (std::vector<int64_t>{fourStars, twoStars, stranger}));
  const auto best = Item(picker->grid, std::to_string(fourStars));
  EXPECT_EQ(picker->getGuideItem(), best) << "the first item is the lessons' anchor";
  EXPECT_EQ(Text(best, A::ItemNameChild), "Bo");
  EXPECT_EQ(Text(best, A::ItemRelationChild), A::kFriendText);
  EXPECT_EQ(Text(Item(picker->grid, std::to_string(stranger)), A::ItemRelationChild), A::kStrangerText);
  EXPECT_EQ(Text(best, A::ItemPointsChild), "30");
  EXPECT_EQ(Text(best, A::ItemPlayerLevelChild), "9");
  EXPECT_EQ(Text(best, A::ItemCardLevelChild), "7");
  const auto stars = UiEdits::ChildOf(best, A::ItemStarsChild);
  // The 4-star card must have stars 1 to 4 switched on and those above 4 switched off.
  for (int i = 1; i <= A::kStarCount; ++i)
    EXPECT_EQ(UiEdits::ChildOf(stars, "Star" + std::to_string(i))->activeSelf(), i <= 4) << i;
  EXPECT_EQ(UiEdits::ChildOf(best, A::ItemHeadChild)->transform()->localScale().x, A::kHeadScale);

  // The info button, named like its item, shows the lent card.
  ASSERT_TRUE(world.Tap(UiEdits::ChildOf(best, std::to_string(fourStars))));
  const auto box = BoxManager::getCurrentBox();
  ASSERT_TRUE(box);
  // Only the first character is compared, so whatever follows the card level in this label does
  // not matter.
  EXPECT_EQ(WorldScreensWorld::Text(box->GetComponent<MessageBoxController>()->levelLabel).substr(0, 1), "7");
  EXPECT_TRUE(world.TapPreviewShut());

  // No saved formation and a full team: the friend's card goes right after the five.
  ASSERT_TRUE(world.Tap(best));
  world.Step();
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::BattleBefore);
  ASSERT_TRUE(me->curAssistFriend);
  EXPECT_EQ(me->curAssistFriend->guid, fourStars);
  // Positions count from 0: the team of five fills 0 to 4, so the friend's card gets 5.
  EXPECT_EQ(me->assistIndex, 5);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(FormationKeys::FormationSetKey), 0), 1);
  EXPECT_TRUE(me->assistFriendList.empty()) << "leaving the picker empties the candidates";

  // Back to the stage list and in again: the candidates are asked for again.
  root->LoadPveBossList();
  ASSERT_TRUE(world.Tap(Item(stages->grid, "1")));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::SelectAssist; }));
  EXPECT_EQ(server.Sent(kCSGetRandomAssistanceList).size(), 2u);
  // Three items and not six: the second visit replaces the first one's items, and the nameless
  // lender is still left out.
  EXPECT_EQ(picker->grid->transform()->childCount(), 3);
  ASSERT_TRUE(world.Tap(picker->transform()->Find(A::BackButtonChild)->gameObject()));
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::PveBossList);
  EXPECT_TRUE(me->assistFriendList.empty());
}

// A second press before the window has changed must have no effect. The test runs one press, then
// two, and compares the results, so it does not depend on how many sub-steps a press is worth.
TEST_F(RoadScreensTest, TwoPressesOfACandidateInOneFrameEndWhereOnePressDoes) {
  Player p = Made();
  const int64_t lender = Lender(p, "Ada", 1002, 30);
  LogIn(p);
  auto stages = OpenStages();
  auto guide = GuideManager::get_Instance();
  const int32_t stepBefore = guide->guideStep;
  std::vector<int32_t> subSteps;
  for (const int presses : {1, 2}) {
    SCOPED_TRACE(std::to_string(presses) + " presses");
    // Needed for the second round, which starts from the window the first round ended in.
    root->LoadPveBossList();
    ASSERT_TRUE(world.Tap(Item(stages->grid, "1")));
    ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::SelectAssist; }));
    auto picker = Screen<A>(Index::SelectAssist);
    const auto item = Item(picker->grid, std::to_string(lender));
    ASSERT_TRUE(item);
    // The lesson is active only around the presses and restored afterwards, so opening the picker
    // does not add to the measured advance.
    guide->guideStep = GuideManager::GUIDE_COPY1_1;
    const int32_t before = GuideCopy1_1::get_Instance()->subStep;
    // No frame runs between the calls, which makes two presses fall into the same frame.
    for (int i = 0; i < presses; ++i) picker->SelectAssistHero(item);
    subSteps.push_back(GuideCopy1_1::get_Instance()->subStep - before);
    guide->guideStep = stepBefore;
    world.Step();
    EXPECT_EQ(root->getCurrentWindowIndex(), Index::BattleBefore);
    // Opened once: its back button still leads to the picker.
    EXPECT_EQ(root->GetLastWindowIndex(), Index::SelectAssist);
  }
  EXPECT_EQ(subSteps[1], subSteps[0]);
}

// The friend's card takes the position already saved for an assist card, otherwise the first
// position holding -1. If no position is free, the index stays -1 and the formation is unchanged.
TEST_F(RoadScreensTest, TheFriendsCardTakesTheSavedAssistPositionOrTheFirstFreeOne) {
  struct Case {
    const char* name;
    bool saved;
    int32_t assistIndex;
    std::array<int64_t, 6> positions;
    int32_t wantIndex;
    std::array<int64_t, 6> want;
  };
  constexpr int64_t F = 777;  // the friend's card
  // In row one position 2 holds an earlier assist card, 99, which 777 replaces. In row two
  // positions 2 and 4 are free and the lower is taken. In the last row no formation is saved, so
  // the positions stay at -1 and the index follows the five team cards.
  const std::vector<Case> cases{
      {"the saved assist position is replaced", true, 2, {1, 2, 99, 3, 4, -1}, 2, {1, 2, F, 3, 4, -1}},
      {"the first free position", true, -1, {1, 2, -1, 3, -1, 4}, 2, {1, 2, F, 3, -1, 4}},
      {"no free position", true, -1, {1, 2, 3, 4, 5, 6}, -1, {1, 2, 3, 4, 5, 6}},
      {"nothing saved: after the team", false, -1, {-1, -1, -1, -1, -1, -1}, 5, {-1, -1, -1, -1, -1, -1}},
  };
  LogIn(Made());
  auto* me = Obj_MyselfPlayer::GetMe();
  root->ActiveWindow(Index::SelectAssist);
  auto picker = Screen<A>(Index::SelectAssist);
  ASSERT_TRUE(picker);
  AssistFriend f;
  f.cardGuid = F;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    me->battleArray = c.positions;
    me->assistIndex = c.assistIndex;
    // Saving comes after both fields are set, so the stored formation is this row's. The other
    // branch drops the mark that a formation was saved.
    if (c.saved)
      me->SavebattleArray();
    else
      me->ClearBattleArraySet();
    picker->updateBattleArray(f);
    EXPECT_EQ(me->assistIndex, c.wantIndex);
    // Reading the formation back from storage shows that the result was saved and not just changed
    // in memory.
    me->LoadbattleArray();
    EXPECT_EQ(me->battleArray, c.want);
    EXPECT_EQ(me->assistIndex, c.wantIndex);
  }
}

}  // namespace
