/*
 * Builds three scrolling list windows and the items that fill them, then registers these builders
 * and those of two neighbouring groups. The windows share one template that lays out panel, scroll
 * bar, controller and back button and calls back for the parts that differ. Chapter and stage
 * items share a common root with a button look, while the assist item is put together separately.
 * Windows are registered under window paths, items under the widget folder.
 */
#include "battle/screens/BattleScreensPrefabs.h"

#include <string>

#include "battle/screens/BattleEndPrefabs.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/PreBattlePrefabs.h"
#include "battle/screens/SelectAssistController.h"
#include "core/PrefabParts.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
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

// Takes its parent from b.root() instead of an argument, so it is called from inside `fill`, once
// BuildListWindow has made the root with b.Root.
GO BuildGrid(const PrefabParts& b, std::string_view name) {
  auto grid = b.Child(b.root(), name);
  auto layout = grid->AddComponent<UIGrid>();
  layout->arrangement = UIGrid::Arrangement::Vertical;
  // A sorted NGUI grid orders its children by object name, so the names given to the items decide
  // their rows, not the order in which they are created.
  layout->sorted = true;
  return grid;
}

// A list window: the drag panel on the root with its scroll bar, the controller holding both,
// the window's own parts (`fill`, given the controller and the root), and the back button last.
template <class C, class Fill>
void BuildListWindow(const PrefabParts& b, std::string_view windowName, std::string_view backMessage,
                     const Fill& fill) {
  // The controller type must offer ScrollBarChild, BackButtonChild, dragPanel and scrollBar; a
  // type lacking one of them does not compile.
  const auto root = b.Root(windowName);
  auto panel = root->AddComponent<UIDraggablePanel>();
  const GO bar = b.Child(root, C::ScrollBarChild);
  auto scrollBar = bar->AddComponent<UIScrollBar>();
  panel->verticalScrollBar = scrollBar;
  auto c = root->AddComponent<C>();
  c->dragPanel = panel;
  c->scrollBar = scrollBar;
  // Runs after the panel is on the root and the controller holds it, so `fill` may hand the root
  // on as the panel's object, as the assist picker does.
  fill(c, root);
  b.Button(root, C::BackButtonChild, root, backMessage);
}

// An item that takes taps and drags the list; its look is an image button on its background.
GO BuildItemRoot(const PrefabParts& b, std::string_view name, std::string_view background) {
  const auto root = b.Root(name);
  // NGUI finds the touched object by its collider, and UIDragPanelContents passes a drag on to the
  // panel around it. Without the first the item gets no taps; without the second a drag that
  // begins on an item would not scroll the list.
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  auto button = root->AddComponent<UIImageButton>();
  button->target = b.Sprite(root, background);
  button->normalSprite = "item_normal";
  // Same sprite as the normal state, so only pressing or disabling the item changes its look.
  button->hoverSprite = "item_normal";
  button->pressedSprite = "item_pressed";
  button->disabledSprite = "item_disabled";
  return root;
}

void BuildChapterList(const PrefabParts& b) {
  using C = PVEMainController;
  BuildListWindow<C>(b, BattleScreensPrefabs::ChapterListWindowName, C::kOnTopLeftBtn,
                     [&](const eng::Ref<C>& c, const GO& root) {
                       // Both grids hang in the one draggable panel, so the chapter and activity
                       // lists share its scroll bar.
                       c->normalGrid = BuildGrid(b, C::NormalGridChild);
                       c->activityGrid = BuildGrid(b, C::ActivityGridChild);
                       c->titleSprite = b.Sprite(root, C::TitleChild);
                       c->activityButton = b.Button(root, C::ActivityButtonChild, root, C::kOnBtnActivity);
                       // A child of the button, not of the root, so the marker moves and hides
                       // together with it.
                       b.Sprite(c->activityButton, C::MarkerChild);
                     });
}

void BuildChapterItem(const PrefabParts& b) {
  using C = PVEMainController;
  const auto root = BuildItemRoot(b, C::ItemWidgetName, C::ItemBackgroundChild);
  b.Sprite(root, C::ItemThumbChild);
  // No component made here holds these labels; whoever fills an item has to find them by these
  // names.
  for (const auto name : {C::ItemNameChild, C::ItemDescriptionChild, C::ItemStatusChild, C::ItemLevelChild,
                          C::ItemCountdownCaptionChild, C::ItemCountdownChild})
    b.Label(root, name);
}

void BuildStageList(const PrefabParts& b) {
  using C = PVESubController;
  BuildListWindow<C>(b, BattleScreensPrefabs::StageListWindowName, C::kOnTopLeftBtn,
                     [&](const eng::Ref<C>& c, const GO& root) {
                       c->grid = BuildGrid(b, C::GridChild);
                       c->titleSprite = b.Sprite(root, C::TitleChild);
                     });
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
  BuildListWindow<C>(b, BattleScreensPrefabs::AssistWindowName, C::kBackToPreviousWindow,
                     [&](const eng::Ref<C>& c, const GO& root) {
                       c->grid = BuildGrid(b, C::GridChild);
                       // The page needs the object carrying the UIDraggablePanel, which is the
                       // window root itself, while the items go under the grid.
                       auto page = root->AddComponent<BagItemsPage>();
                       page->itemsRoot = c->grid;
                       page->dragPanelObject = root;
                     });
}

void BuildAssistItem(const PrefabParts& b) {
  using C = SelectAssistController;
  const auto root = b.Root(C::ItemWidgetName);
  // Collider and drag contents are added by hand because this item has no image button or state
  // sprites and therefore does not use BuildItemRoot.
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  for (const auto name : {C::ItemNameChild, C::ItemRelationChild, C::ItemSkillChild, C::ItemPointsChild,
                          C::ItemPlayerLevelChild, C::ItemCardLevelChild})
    b.Label(root, name);
  for (const auto name : {C::ItemFrameChild, C::ItemFrame2Child, C::ItemHeadChild, C::ItemElementChild})
    b.Sprite(root, name);
  const auto stars = b.Child(root, C::ItemStarsChild);
  // Star names are numbered from 1 up to and including kStarCount, so code that looks them up must
  // count from 1 as well.
  for (int i = 1; i <= C::kStarCount; ++i) b.Sprite(stars, std::string(C::ItemStarPrefix) + std::to_string(i));
  const auto info = b.Child(root, C::ItemInfoButtonChild);
  // A collider of its own lets a tap here be told from a tap on the item. A drag that begins here
  // lands on this collider too, so it needs its own drag contents to keep the list scrolling.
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
  // Chained here so that one call to this function also puts the pre-battle and result windows in
  // place.
  PreBattlePrefabs::Register();
  BattleEndPrefabs::Register();
}
