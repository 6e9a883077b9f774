#include "battle/screens/BattleScreensPrefabs.h"

#include <string>

#include "battle/screens/BattleEndPrefabs.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/PreBattlePrefabs.h"
#include "battle/screens/SelectAssistController.h"
#include "core/BagItemsPage.h"
#include "core/PrefabParts.h"
#include "core/ResourceManager.h"
#include "core/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"

namespace {

using GO = PrefabParts::GO;

std::string WidgetPath(std::string_view name) { return std::string(ResourceManager::WidgetFolder) + std::string(name); }

// A list's frame on the window root: the drag panel, its grid and scroll bar.
struct ListFrame {
  eng::Ref<UIDraggablePanel> panel;
  eng::Ref<UIScrollBar> scrollBar;
};

ListFrame BuildList(const PrefabParts& b, std::string_view scrollBarName) {
  ListFrame frame;
  frame.panel = b.root()->AddComponent<UIDraggablePanel>();
  frame.scrollBar = b.Child(b.root(), scrollBarName)->AddComponent<UIScrollBar>();
  frame.panel->verticalScrollBar = frame.scrollBar;
  return frame;
}

GO BuildGrid(const PrefabParts& b, std::string_view name) {
  auto grid = b.Child(b.root(), name);
  auto layout = grid->AddComponent<UIGrid>();
  layout->arrangement = UIGrid::Arrangement::Vertical;
  layout->sorted = true;
  return grid;
}

// An item that takes taps and drags the list; its look is an image button on its background.
GO BuildItemRoot(const PrefabParts& b, std::string_view name, std::string_view background) {
  const auto root = b.Root(name);
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  auto button = root->AddComponent<UIImageButton>();
  button->target = b.Sprite(root, background);
  button->normalSprite = "item_normal";
  button->hoverSprite = "item_normal";
  button->pressedSprite = "item_pressed";
  button->disabledSprite = "item_disabled";
  return root;
}

void BuildChapterList(const PrefabParts& b) {
  using C = PVEMainController;
  const auto root = b.Root(BattleScreensPrefabs::ChapterListWindowName);
  const auto list = BuildList(b, C::ScrollBarChild);
  auto c = root->AddComponent<PVEMainController>();
  c->dragPanel = list.panel;
  c->scrollBar = list.scrollBar;
  c->normalGrid = BuildGrid(b, C::NormalGridChild);
  c->activityGrid = BuildGrid(b, C::ActivityGridChild);
  c->titleSprite = b.Sprite(root, C::TitleChild);
  c->activityButton = b.Button(root, C::ActivityButtonChild, root, C::kOnBtnActivity);
  b.Sprite(c->activityButton, C::MarkerChild);
  b.Button(root, C::BackButtonChild, root, C::kOnTopLeftBtn);
}

void BuildChapterItem(const PrefabParts& b) {
  using C = PVEMainController;
  const auto root = BuildItemRoot(b, C::ItemWidgetName, C::ItemBackgroundChild);
  b.Sprite(root, C::ItemThumbChild);
  for (const auto name : {C::ItemNameChild, C::ItemDescriptionChild, C::ItemStatusChild, C::ItemLevelChild,
                          C::ItemCountdownCaptionChild, C::ItemCountdownChild})
    b.Label(root, name);
}

void BuildStageList(const PrefabParts& b) {
  using C = PVESubController;
  const auto root = b.Root(BattleScreensPrefabs::StageListWindowName);
  const auto list = BuildList(b, C::ScrollBarChild);
  auto c = root->AddComponent<PVESubController>();
  c->dragPanel = list.panel;
  c->scrollBar = list.scrollBar;
  c->grid = BuildGrid(b, C::GridChild);
  c->titleSprite = b.Sprite(root, C::TitleChild);
  b.Button(root, C::BackButtonChild, root, C::kOnTopLeftBtn);
}

void BuildStageItem(const PrefabParts& b) {
  using C = PVESubController;
  const auto root = BuildItemRoot(b, C::ItemWidgetName, C::ItemBackgroundChild);
  for (const auto name :
       {C::ItemNameChild, C::ItemStatusChild, C::ItemCostChild, C::ItemRunStateChild, C::ItemRemainingChild})
    b.Label(root, name);
}

void BuildAssistPicker(const PrefabParts& b) {
  using C = SelectAssistController;
  const auto root = b.Root(BattleScreensPrefabs::AssistWindowName);
  const auto list = BuildList(b, C::ScrollBarChild);
  auto c = root->AddComponent<SelectAssistController>();
  c->dragPanel = list.panel;
  c->scrollBar = list.scrollBar;
  c->grid = BuildGrid(b, C::GridChild);
  auto page = root->AddComponent<BagItemsPage>();
  page->itemsRoot = c->grid;
  page->dragPanelObject = root;
  b.Button(root, C::BackButtonChild, root, C::kBackToPreviousWindow);
}

void BuildAssistItem(const PrefabParts& b) {
  using C = SelectAssistController;
  const auto root = b.Root(C::ItemWidgetName);
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  for (const auto name : {C::ItemNameChild, C::ItemRelationChild, C::ItemSkillChild, C::ItemPointsChild,
                          C::ItemPlayerLevelChild, C::ItemCardLevelChild})
    b.Label(root, name);
  for (const auto name : {C::ItemFrameChild, C::ItemFrame2Child, C::ItemHeadChild, C::ItemElementChild})
    b.Sprite(root, name);
  const auto stars = b.Child(root, C::ItemStarsChild);
  for (int i = 1; i <= C::kStarCount; ++i) b.Sprite(stars, std::string(C::ItemStarPrefix) + std::to_string(i));
  const auto info = b.Child(root, C::ItemInfoButtonChild);
  info->AddComponent<eng::BoxCollider>();
  info->AddComponent<UIDragPanelContents>();
  info->AddComponent<UISprite>();
}

}  // namespace

void BattleScreensPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(ChapterListWindowName), BuildChapterList);
  eng::Prefabs::Override(WindowPrefabs::PathOf(StageListWindowName), BuildStageList);
  eng::Prefabs::Override(WindowPrefabs::PathOf(AssistWindowName), BuildAssistPicker);
  eng::Prefabs::Override(WidgetPath(PVEMainController::ItemWidgetName), BuildChapterItem);
  eng::Prefabs::Override(WidgetPath(PVESubController::ItemWidgetName), BuildStageItem);
  eng::Prefabs::Override(WidgetPath(SelectAssistController::ItemWidgetName), BuildAssistItem);
  PreBattlePrefabs::Register();
  BattleEndPrefabs::Register();
}
