/*
 * Checks the defeat window's link buttons in a booted main scene: which window each one opens,
 * which usage counters it raises in the player preferences and, for the stages link, that the
 * bottom bar comes back. Open sets the tutorial step and asks the scene root for the window; Link
 * and Count then find a button in it and read a counter.
 */
#include <gtest/gtest.h>

#include "../../screens/world/WorldScreensWorld.h"
#include "battle/screens/BattleEndPrefabs.h"
#include "battle/screens/BattleFailController.h"
#include "core/PlayerPrefsX.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"

namespace {

using Index = MainUILogic::ChildIndex;
using C = BattleFailController;

// The defeat window opened in the main scene as the friendship window opens it.
class DefeatWindowTest : public ::testing::Test {
 protected:
  DefeatWindowTest() {
    BattleEndPrefabs::Register();
    world.BootMainScene();
    root = WorldScreensWorld::MainRoot();
  }
  void Open(int32_t step) {
    GuideManager::get_Instance()->guideStep = step;
    // The tutorial step is set before the message, so the window opens and its buttons act under
    // that step; the frame step lets it appear before a test looks for it.
    root->SendMessage(MainUILogic::konBattleFailWindow);
    world.Step();
  }
  eng::Ref<eng::GameObject> Link(std::string_view name) const {
    return root->getController(Index::BattleFail)->transform()->Find(name)->gameObject();
  }
  static int32_t Count(int32_t id) { return eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(id), 0); }

  WorldScreensWorld world;
  eng::Ref<MainUILogic> root;
};

TEST_F(DefeatWindowTest, EachLinkCountsItsUsageAndOpensItsWindow) {
  struct Case {
    std::string_view button;
    Index opens;
    int32_t usage;  // 0: none
    bool countedInTutorial;
  };
  const Case cases[] = {
      {C::UpdateButtonChild, Index::Update, C::kUpdateUsage, false},
      {C::EvolutionButtonChild, Index::Evolution, C::kEvolutionUsage, true},
      {C::StrengthenButtonChild, Index::CardStrengthen, C::kStrengthenUsage, false},
      {C::LotteryButtonChild, Index::Lottery, 0, false},
      {C::StagesButtonChild, Index::PveBossList, 0, false},
  };
  for (const int32_t step : {GuideManager::GUIDE_END, GuideManager::GUIDE_COPY1_2_END}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.button) + " at step " + std::to_string(step));
      Open(step);
      ASSERT_EQ(root->getCurrentWindowIndex(), Index::BattleFail);
      // Counters outlast a pass, so the check is on the difference: the evolution link counts in
      // both passes, the update and strengthen links only in the GUIDE_END pass.
      const int32_t before = c.usage ? Count(c.usage) : 0;
      ASSERT_TRUE(world.Tap(Link(c.button)));
      world.Step();
      EXPECT_EQ(root->getCurrentWindowIndex(), c.opens);
      const bool counted = c.usage && (step == GuideManager::GUIDE_END || c.countedInTutorial);
      if (c.usage) {
        EXPECT_EQ(Count(c.usage), before + (counted ? 1 : 0));
      }
    }
  }
  EXPECT_EQ(root->lotteryKind, 1) << "the diamond draw";
}

TEST_F(DefeatWindowTest, LeavingShowsTheBottomBar) {
  Open(GuideManager::GUIDE_END);
  const auto bar = WorldScreensWorld::Bar();
  // Hiding the bar first gives the last check its meaning, since a bar that was never hidden would
  // pass it.
  bar->hideBottomBar();
  ASSERT_FALSE(bar->bottomBarParts[0]->activeSelf());
  ASSERT_TRUE(world.Tap(Link(C::StagesButtonChild)));
  world.Step();
  EXPECT_TRUE(bar->bottomBarParts[0]->activeSelf());
}

}  // namespace
