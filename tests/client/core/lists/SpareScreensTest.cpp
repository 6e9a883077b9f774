/*
 * Checks two list screens: a stage list with three tabbed grids filled from one row prefab, and a
 * hero list with a single grid. Both are built while their object is inactive, so that Awake runs
 * only after the fields are assigned. What Awake does is checked before any frame is stepped, and
 * what Start does after the first one. Tab presses arrive as messages sent to the screen object.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/HeroList.h"
#include "core/roots/DungeonUI.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIGrid.h"
#include "ngui/UILabel.h"

namespace {

constexpr const char* kRowPrefab = "Widget/DungeonRow";

// Makes a grid object under the given parent, so it becomes active in the hierarchy together with
// the screen.
eng::Ref<eng::GameObject> Grid(const eng::Ref<eng::GameObject>& parent, const char* name) {
  auto go = eng::GameObject::Create(name);
  go->transform()->SetParent(parent->transform());
  go->AddComponent<UIGrid>();
  return go;
}

// The stage list wired as its prefab would be, woken once the fields are set.
class DungeonUITest : public ::testing::Test {
 protected:
  DungeonUITest() {
    // The prefab has to be registered before Resources::Load asks for it below.
    eng::Prefabs::Add(kRowPrefab, [](eng::PrefabBuilder& b) {
      auto root = b.Root("DungeonRow");
      root->AddComponent<UIButtonMessage>();
      b.Child(root, DungeonUI::kRowLabelChild)->AddComponent<UILabel>();
    });
    screen = eng::GameObject::Create("Dungeon");
    screen->SetActive(false);
    ui = screen->AddComponent<DungeonUI>();
    ui->rowPrefab = eng::Resources::Load(kRowPrefab);
    ui->normalGrid = Grid(screen, "Normal");
    ui->activityGrid = Grid(screen, "Activity");
    ui->eliteGrid = Grid(screen, "Elite");
    ui->buttonTarget = screen;
    screen->SetActive(true);
  }
  // One digit per grid in the order normal, activity, elite, so "001" means that only the elite
  // grid is switched on.
  std::string Shown() const {
    std::string s;
    for (auto* g : {&ui->normalGrid, &ui->activityGrid, &ui->eliteGrid}) s += (*g)->activeSelf() ? '1' : '0';
    return s;
  }

  eng::test::World world;
  eng::Ref<eng::GameObject> screen;
  eng::Ref<DungeonUI> ui;
};

TEST_F(DungeonUITest, EveryTabHoldsTheSameTenRows) {
  for (auto* g : {&ui->normalGrid, &ui->activityGrid, &ui->eliteGrid}) {
    auto t = (*g)->transform();
    // Asserted rather than expected, because the loop below fetches children by index up to
    // kRowCount.
    ASSERT_EQ(t->childCount(), DungeonUI::kRowCount);
    // No frame has been stepped yet, so the layout request made while filling the grid is still
    // pending.
    EXPECT_TRUE((*g)->GetComponent<UIGrid>()->repositionNow);
    for (int i = 0; i < DungeonUI::kRowCount; ++i) {
      auto row = t->GetChild(i)->gameObject();
      EXPECT_EQ(row->transform()->Find(DungeonUI::kRowLabelChild)->GetComponent<UILabel>()->text(), ui->rowTexts[i]);
      auto button = row->GetComponent<UIButtonMessage>();
      EXPECT_EQ(button->target, screen);
      EXPECT_EQ(button->functionName, DungeonUI::kRowClickMessage);
      EXPECT_EQ(row->transform()->localScale(), eng::Vector3::one());
    }
  }
  // Compares the first and last of the ten texts, since the loop above would also pass if all rows
  // read the same.
  EXPECT_NE(ui->rowTexts[0], ui->rowTexts[9]);
}

TEST_F(DungeonUITest, TabsSwitchAndARepeatedPressDoesNothing) {
  world.Step();  // Start shows the elite tab
  EXPECT_EQ(Shown(), "001");
  EXPECT_EQ(ui->currentTab, DungeonUI::kEliteTab);

  screen->SendMessage(DungeonUI::kNormalButtonMessage);
  EXPECT_EQ(Shown(), "100");
  screen->SendMessage(DungeonUI::kActivityButtonMessage);
  EXPECT_EQ(Shown(), "010");

  ui->eliteGrid->SetActive(true);  // stray state that a real switch would clear
  screen->SendMessage(DungeonUI::kActivityButtonMessage);
  EXPECT_EQ(Shown(), "011") << "the tab already shown is left alone";

  // The unknown number is still stored as the current tab. The elite press below therefore counts
  // as a change and clears the stray grids, turning "011" into "001".
  ui->EnalbleGrid(7);
  EXPECT_EQ(Shown(), "011") << "an unknown tab changes no grid";
  EXPECT_EQ(ui->currentTab, 7);
  screen->SendMessage(DungeonUI::kEliteButtonMessage);
  EXPECT_EQ(Shown(), "001");
}

TEST(HeroListTest, AwakeAsksForALayoutAndStartShowsTheGrid) {
  eng::test::World world;
  auto go = eng::GameObject::Create("Heroes");
  go->SetActive(false);
  auto gridGo = eng::GameObject::Create("Grid");
  gridGo->transform()->SetParent(go->transform());
  // The grid is switched off on its own account, so activating the parent leaves activeSelf false
  // until Start shows it.
  gridGo->SetActive(false);
  auto grid = gridGo->AddComponent<UIGrid>();
  auto list = go->AddComponent<HeroList>();
  list->gridObject = gridGo;
  go->SetActive(true);
  EXPECT_TRUE(grid->repositionNow);
  EXPECT_TRUE(list->heroEntries.empty());
  EXPECT_FALSE(gridGo->activeSelf());
  world.Step();
  EXPECT_TRUE(gridGo->activeSelf());
}

}  // namespace
