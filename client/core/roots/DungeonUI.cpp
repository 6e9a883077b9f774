/*
 * Fills three grids with the same ten rows and shows one grid at a time. Awake builds the lists,
 * Start opens the elite tab, and the three button messages switch tabs through EnalbleGrid, which
 * remembers the open tab in currentTab.
 */
#include "core/roots/DungeonUI.h"

#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIGrid.h"
#include "ngui/UILabel.h"

namespace {

constexpr std::array<const char*, DungeonUI::kRowCount> kRowTexts = {
    "Stage 1", "Stage 2", "Stage 3", "Stage 4", "Stage 5", "Stage 6", "Stage 7", "Stage 8", "Stage 9", "Stage 10"};

using UiEdits::SetShown;

}  // namespace

// Ties the message texts to the handlers; a button that sends a text not listed here does not
// reach them through this table.
void DungeonUI::Messages(eng::MessageTable<DungeonUI>& t) {
  t.On(kNormalButtonMessage, &DungeonUI::OnBtnNormal);
  t.On(kActivityButtonMessage, &DungeonUI::OnBtnActivity);
  t.On(kEliteButtonMessage, &DungeonUI::OnBtnElite);
}

void DungeonUI::Awake() {
  // The texts must be in place before the CreateList calls, which copy them into the row labels.
  for (int i = 0; i < kRowCount; ++i) rowTexts[i] = kRowTexts[i];
  CreateList(kEliteTab);
  CreateList(kNormalTab);
  CreateList(kActivityTab);
}

void DungeonUI::Start() { EnalbleGrid(kEliteTab); }

void DungeonUI::OnBtnNormal() { EnalbleGrid(kNormalTab); }
void DungeonUI::OnBtnActivity() { EnalbleGrid(kActivityTab); }
void DungeonUI::OnBtnElite() { EnalbleGrid(kEliteTab); }

void DungeonUI::CreateList(int tab) {
  // A tab that is neither activity nor elite falls through to the normal grid.
  const eng::Ref<eng::GameObject> grid = tab == kActivityTab ? activityGrid : tab == kEliteTab ? eliteGrid : normalGrid;
  if (!grid || !rowPrefab) {
    eng::Debug::LogError("Dungeon list " + std::to_string(tab) + " has no grid or row prefab");
    return;
  }
  for (int i = 0; i < kRowCount; ++i) {
    auto row = eng::Object::Instantiate(rowPrefab);
    if (!row) return;
    row->transform()->SetParent(grid->transform());
    row->transform()->SetPosition(eng::Vector3::zero());
    row->transform()->SetLocalScale(eng::Vector3::one());
    if (auto labelChild = row->transform()->Find(kRowLabelChild))
      if (auto label = labelChild->GetComponent<UILabel>()) label->SetText(rowTexts[i]);
    if (auto button = row->GetComponentInChildren<UIButtonMessage>(true)) {
      // Clicks go to buttonTarget and not to this component, under the same message name for each
      // row.
      button->target = buttonTarget;
      button->functionName = kRowClickMessage;
    }
  }
  // Asked for once, after the loop, so that the layout covers all the rows.
  if (auto layout = grid->GetComponent<UIGrid>()) layout->repositionNow = true;
}

void DungeonUI::EnalbleGrid(int tab) {
  // currentTab starts at -1, so the first call gets past this test: EnalbleGrid(2) shows the elite
  // grid, hides the other two and stores 2. Pressing the open tab again does nothing.
  if (tab == currentTab) return;
  if (tab == kNormalTab || tab == kActivityTab || tab == kEliteTab) {
    SetShown(normalGrid, tab == kNormalTab);
    SetShown(activityGrid, tab == kActivityTab);
    SetShown(eliteGrid, tab == kEliteTab);
  }
  currentTab = tab;
}
