/*
 * Boots the main scene under a fixed clock and checks the bars around it: energy regained with
 * time, the figures in the top bar, the handbook list, the buttons of the bottom bar, and the
 * hiding and flashing of parts. The tests write straight into the shared player object and the
 * base time kept by GameManager, then step the world or send a refresh message and read the
 * labels, sliders and stored counters. Because the clock stands still, time is made to pass by
 * moving the base back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "WorldScreensWorld.h"
#include "core/PlayerPrefsX.h"
#include "core/roots/GameManager.h"
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/TweenScale.h"
#include "ngui/UISlider.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;
using namespace std::chrono_literals;

// A fixed moment, so that times worked out from it can be compared for exact equality.
const eng::Clock::TimePoint kNow = eng::Clock::TimePoint{} + 1'800'000'000s;

class MainControllerTest : public ::testing::Test {
 protected:
  // The clock and the player's data are set before the scene boots, so the bars start from them.
  MainControllerTest() {
    eng::Clock::SetNow(kNow);
    me()->accountName = "Tester";
    me()->level = 1;
    world.BootMainScene();
    bar = WorldScreensWorld::Bar();
  }
  // The clock is shared by the whole process, so the system clock is put back for the tests that
  // follow.
  ~MainControllerTest() override { eng::Clock::UseSystemClock(); }
  static Obj_MyselfPlayer* me() { return Obj_MyselfPlayer::GetMe(); }
  // Returned by reference, so that a test can both set the base and read how far the regain moved
  // it.
  static eng::Clock::TimePoint& base() { return GameManager::get_Instance()->powerClock; }
  static float SliderOf(const eng::Ref<eng::GameObject>& go) { return go->GetComponent<UISlider>()->sliderValue(); }

  WorldScreensWorld world;
  eng::Ref<MainController> bar;
};

TEST_F(MainControllerTest, EnergyRegainsOnePointPerPeriodUpToTheLevelsCap) {
  struct Case {
    int32_t level;
    int32_t power;
    std::chrono::seconds ago;
    int32_t powerAfter;
    std::chrono::seconds baseMoved;
    std::string countdown;
    bool countdownShown;
    std::string energy;
  };
  // A period is 300 s. 599 s hold one whole period: power goes from 10 to 11, the base moves by
  // 300 s, and 299 s are used of the next, leaving 00:01. At level 30, 900 s would give three
  // points, but the cap of 60 allows two; the base still moves by the full 900 s, and the
  // countdown is hidden.
  const Case cases[] = {
      {1, 10, 599s, 11, 300s, "00:01", true, "11/31"},  {30, 58, 900s, 60, 900s, "05:00", false, "60/60"},
      {1, 40, 300s, 40, 300s, "05:00", false, "40/31"},  // above the cap stays, as on the server
      {1, 40, 299s, 40, 0s, "00:01", false, "40/31"},    // not before the period ends
      {1, 10, -100s, 10, 0s, "05:00", true, "10/31"},    // a clock behind the base: no time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ago.count());
    me()->level = c.level;
    me()->power = c.power;
    bar->updateUserInfo();
    // Set last, so that the single step below works with exactly the time the case names.
    base() = kNow - c.ago;
    world.Step();
    EXPECT_EQ(me()->power, c.powerAfter);
    EXPECT_EQ(base(), kNow - c.ago + c.baseMoved);
    EXPECT_EQ(WorldScreensWorld::Text(bar->countdownLabel), c.countdown);
    EXPECT_EQ(bar->countdownLabel->gameObject()->activeSelf(), c.countdownShown);
    EXPECT_EQ(bar->countdownCaption->gameObject()->activeSelf(), c.countdownShown);
    EXPECT_EQ(WorldScreensWorld::Text(bar->energyLabelObject), c.energy);
  }
}

TEST_F(MainControllerTest, TopBarShowsThePlayersData) {
  me()->level = 30;
  me()->exp = 30;
  me()->power = 45;
  me()->money = 1234;
  me()->dollar = 56;
  // No time has passed since the base, so the power stays at 45 and the slider at 45/60 = 0.75.
  base() = kNow;
  bar->gameObject()->SendMessage(MainUILogic::kRefreshTopBar);
  world.Step();
  // The experience needed is read from the table, so the expected texts follow the data if it
  // changes.
  const auto* row = QvGame::Table::TableManager::GetIdexperienceByID(30);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(WorldScreensWorld::Text(bar->nameLabelObject), "Tester");
  EXPECT_EQ(WorldScreensWorld::Text(bar->levelLabelObject), "30");
  EXPECT_EQ(WorldScreensWorld::Text(bar->energyLabelObject), "45/60");
  EXPECT_EQ(WorldScreensWorld::Text(bar->moneyLabelObject), "1234");
  EXPECT_EQ(WorldScreensWorld::Text(bar->diamondLabelObject), "56");
  EXPECT_FLOAT_EQ(SliderOf(bar->energySliderObject), 0.75f);
  EXPECT_FLOAT_EQ(SliderOf(bar->expSliderObject), 30.0f / static_cast<float>(row->get_IDExperience()));
  EXPECT_EQ(WorldScreensWorld::Text(bar->clockLabel).size(), 8u);
  bar->showTime();
  EXPECT_TRUE(bar->expPanel->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(bar->expPanelLabel), "EXP : 30/" + std::to_string(row->get_IDExperience()));
  bar->hideTime();
  EXPECT_FALSE(bar->expPanel->activeSelf());
  // One showing and hiding counts as one use, stored under the key of its own usage id.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(MainController::kHideTimeUsage)), 1);
}

TEST_F(MainControllerTest, LevelWithoutARowShowsRawNumbersAndLogsOncePerLevel) {
  // Level 0 has no row either but is logged as a plain message, so only the one for 999 is
  // announced as an error.
  world.ExpectLog(eng::LogType::Error, "no Idexperience row for level 999");
  for (const int32_t level : {0, 999}) {
    SCOPED_TRACE(level);
    me()->level = level;
    me()->power = 7;
    // 900 s would be three points of energy. Without a row there is no cap to fill up to, so the
    // power must stay at 7.
    base() = kNow - 900s;
    world.Steps(3);
    bar->refreshTopBar();
    EXPECT_EQ(me()->power, 7);
    EXPECT_EQ(WorldScreensWorld::Text(bar->energyLabelObject), "7");
    EXPECT_FLOAT_EQ(SliderOf(bar->energySliderObject), 0.0f);
    EXPECT_FLOAT_EQ(SliderOf(bar->expSliderObject), 0.0f);
    EXPECT_FALSE(bar->countdownLabel->gameObject()->activeSelf());
  }
  // Three steps and a refresh ran for each level, yet each message may appear just once.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "no Idexperience row for level 0"), 1u);
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, "no Idexperience row for level 999"), 1u);
}

TEST_F(MainControllerTest, RefreshingTwiceKeepsOneHandbookEntryPerCardRow) {
  // Emptied so that the entries counted below come from the two refreshes; the second must not add
  // a second set.
  me()->heroInfoList.clear();
  bar->gameObject()->SendMessage(MainUILogic::kRefreshTopBar);
  bar->gameObject()->SendMessage(MainUILogic::kRefreshTopBar);
  const auto& cards = QvGame::Table::TableManager::GetCard();
  ASSERT_EQ(me()->heroInfoList.size(), cards.size());
  size_t i = 0;
  // The list follows the order of the table, so the entry at i belongs to the i-th row.
  for (const auto& [id, row] : cards) {
    EXPECT_EQ(me()->heroInfoList[i]->templateId, id);
    EXPECT_EQ(me()->heroInfoList[i]->state, 0);
    ++i;
  }
}

TEST_F(MainControllerTest, RankedFightOpensFromLevelSixteen) {
  me()->level = 15;
  ASSERT_TRUE(world.Tap(bar->getPVPButton()));
  EXPECT_NE(WorldScreensWorld::OpenBoxText().find("16"), std::string::npos) << WorldScreensWorld::OpenBoxText();
  EXPECT_EQ(WorldScreensWorld::MainRoot()->getCurrentWindowIndex(), Index::Main);
  // Clears the box of the refused tap before the button is tried again at level 16.
  BoxManager::ResetForTests();
  me()->level = 16;
  ASSERT_TRUE(world.Tap(bar->getPVPButton()));
  EXPECT_EQ(WorldScreensWorld::MainRoot()->getCurrentWindowIndex(), Index::PVP);
}

TEST_F(MainControllerTest, MenuButtonsCountTheirUsageAndOpenTheirWindow) {
  struct Case {
    std::string_view button;
    bool tutorial;
    int32_t usage;  // 0: none counted
    Index opens;
  };
  // The friends button waits for the server's list (the loopback test shows it).
  const Case cases[] = {
      {MainController::HomeButtonChild, false, 38, Index::Main},
      {MainController::HomeButtonChild, true, 0, Index::Main},
      {MainController::StagesButtonChild, false, 39, Index::PveSceneList},
      {MainController::StagesButtonChild, true, 0, Index::PveSceneList},
      {MainController::PvpButtonChild, false, 40, Index::PVP},
      {MainController::PvpButtonChild, true, 40, Index::PVP},
      {MainController::ShopButtonChild, false, 41, Index::Shop},
      {MainController::ShopButtonChild, true, 0, Index::Shop},
      {MainController::HelpButtonChild, false, 43, Index::Help},
      {MainController::HelpButtonChild, true, 43, Index::Help},
  };
  // Ranked fight opens only from level 16, so a lower level would fail its two cases.
  me()->level = 16;
  const auto root = WorldScreensWorld::MainRoot();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.tutorial ? " in the tutorial" : ""));
    // Starts each case in another window, so that even the home button has a change to show.
    root->ActiveWindow(Index::Hero);
    // Clears the counters, so a use in this case reads as 1 and the others as 0.
    eng::PlayerPrefs::DeleteAll();
    // A tutorial step whose lessons these buttons do not touch.
    GuideManager::get_Instance()->guideStep = c.tutorial ? GuideManager::GUIDE_GIFT : GuideManager::GUIDE_END;
    eng::Ref<eng::GameObject> button;
    // A button may sit in either half of the bottom bar, so both are searched.
    for (const auto& bottom : bar->bottomBarParts)
      if (const auto found = bottom->transform()->Find(c.button)) button = found->gameObject();
    ASSERT_TRUE(world.Tap(button));
    // The other ids are checked for 0 too, so a tap counted under the wrong button is caught.
    for (int32_t id : {38, 39, 40, 41, 42, 43})
      EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(id)), id == c.usage ? 1 : 0) << id;
    EXPECT_EQ(root->getCurrentWindowIndex(), c.opens);
  }
}

TEST_F(MainControllerTest, BarsHideAndShowByTheRootsMessages) {
  const auto root = WorldScreensWorld::MainRoot();
  // The bottom bar consists of two parts, and both must follow the one call.
  root->SetMainUIBottomBarActive(false);
  EXPECT_FALSE(bar->bottomBarParts[0]->activeSelf());
  EXPECT_FALSE(bar->bottomBarParts[1]->activeSelf());
  root->SetMainUIBottomBarActive(true);
  EXPECT_TRUE(bar->bottomBarParts[0]->activeSelf());
  EXPECT_TRUE(bar->bottomBarParts[1]->activeSelf());
  bar->gameObject()->SendMessage(MainController::kHideTopBar);
  EXPECT_FALSE(bar->topBar->activeSelf());
  bar->gameObject()->SendMessage(MainUILogic::kShowTopBar);
  EXPECT_TRUE(bar->topBar->activeSelf());
}

TEST_F(MainControllerTest, FlashesPulseTheirButtonAndMarkLaterBars) {
  const auto root = WorldScreensWorld::MainRoot();
  // One button is flashed by message and the other by a direct call below. The flags are static
  // and separate: after the first, only its own is set.
  root->gameObject()->SendMessage(MainUILogic::kFlashWulin);
  EXPECT_TRUE(MainController::flashWuLinOn);
  EXPECT_FALSE(MainController::flashLunJianOn);
  const auto stages = bar->getPVEButton()->gameObject();
  const auto tweens = stages->GetComponents<TweenScale>();
  // Exactly one tween, as a second on the same button would also drive its scale. Fatal because
  // the next lines read element 0.
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_EQ(tweens[0]->style, UITweener::Style::PingPong);
  EXPECT_FLOAT_EQ(tweens[0]->duration, 0.5f);
  EXPECT_FLOAT_EQ(tweens[0]->to.x, 1.1f);
  root->flashLunJian();
  EXPECT_TRUE(MainController::flashLunJianOn);
  EXPECT_EQ(bar->getPVPButton()->GetComponents<TweenScale>().size(), 1u);
  // After 0.3 s of the 0.5 s the button is on its way from its normal size to 1.1, so its scale
  // must be above 1.
  world.RunFor(0.3f);
  EXPECT_GT(stages->transform()->localScale().x, 1.0f);
}

}  // namespace
