/*
 * Builds three prefabs in code: the pre-battle window, the ranked-fight window and the opponent
 * item of the ranked list. Register ties each builder to a resource path; a builder creates the
 * child objects, attaches the scripts and fills their reference fields. Child names shared with a
 * controller are constants of its class, and PVPController finds parts by those same constants at
 * run time. The object hierarchy matters as much as the names, because click handlers climb from a
 * button to its item by parent steps.
 */
#include "battle/screens/PreBattlePrefabs.h"

#include <string>

#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/PVPController.h"
#include "battle/screens/UIDragController.h"
#include "core/PrefabParts.h"
#include "core/roots/CardFrames.h"
#include "core/roots/CardLarge.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "engine/Transform.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

namespace {

using Index = MainUILogic::ChildIndex;

// A part that takes touches but sends nothing by itself (the screen adds its click handler).
eng::Ref<eng::GameObject> Touchable(const PrefabParts& b, const eng::Ref<eng::GameObject>& parent,
                                    std::string_view name) {
  auto go = b.Sprite(parent, name)->gameObject();
  // NGUI delivers touches only to objects with a collider, so without this the click handler added
  // later would not be called.
  go->AddComponent<eng::BoxCollider>();
  return go;
}

// The index i runs over three parallel arrays, the child names, the homes and slotObjects, so all
// must keep the same order and length.
void BuildPosition(const PrefabParts& b, BattleBeforeController& c, size_t i) {
  using C = BattleBeforeController;
  const auto root = b.root();
  auto slot = b.Child(root, C::PositionChildren[i]);
  slot->transform()->SetLocalPosition(
      {PreBattlePrefabs::kPositionHomes[i].x, PreBattlePrefabs::kPositionHomes[i].y, 0});
  slot->AddComponent<eng::BoxCollider>();
  auto picture = slot->AddComponent<CardLarge>();
  picture->bodyTexture = b.Child(slot, "Body")->AddComponent<UITexture>();
  picture->frameSprite = b.Sprite(slot, "Frame");
  picture->elementSprite = b.Sprite(slot, "Element");
  b.Label(slot, C::LevelChild);
  auto stars = b.Child(slot, C::StarsChild);
  for (const auto star : C::StarChildren) b.Sprite(stars, star);
  auto drag = slot->AddComponent<UIDragController>();
  drag->battleBeforeWindow = root;
  // Columns and rows are edge pairs. A drop at x 50, y 100 lies in -90 to 90 and 210 to 10, the
  // box of position 1; x 100 falls in the gap between two columns.
  drag->xs = PreBattlePrefabs::kDropXs;
  drag->ys = PreBattlePrefabs::kDropYs;
  // The lesson box of position 4 spans -60 to 60 and -50 to -170, which is 120 by 120 centred on
  // its home at (0, -110).
  drag->guideXs = PreBattlePrefabs::kLessonDropXs;
  drag->guideYs = PreBattlePrefabs::kLessonDropYs;
  c.slotObjects[i] = slot;
}

void BuildBattleBefore(const PrefabParts& b) {
  using C = BattleBeforeController;
  const auto root = b.Root(MainUILogic::ChildIndexName(Index::BattleBefore));
  auto c = root->AddComponent<BattleBeforeController>();
  // The position backgrounds the tutorial points at, behind the cards.
  b.Sprite(root, C::TeamBG2Child)
      ->transform()
      ->SetLocalPosition({PreBattlePrefabs::kPositionHomes[1].x, PreBattlePrefabs::kPositionHomes[1].y, 10});
  // The number in the child name counts from 1 and the homes from 0, so background 5 takes home 4.
  b.Sprite(root, C::TeamBG5Child)
      ->transform()
      ->SetLocalPosition({PreBattlePrefabs::kPositionHomes[4].x, PreBattlePrefabs::kPositionHomes[4].y, 10});
  b.Sprite(root, C::GuideRowChild);
  // The loop length comes from the controller's slotObjects, so the script has to be attached
  // before the positions are built.
  for (size_t i = 0; i < c->slotObjects.size(); ++i) BuildPosition(b, *c, i);
  c->leaderSkillLabel = b.Label(root, C::LeaderSkillChild);
  c->assistSkillPanel = b.Sprite(root, C::AssistPanelChild);
  // The label hangs under the assist panel, so hiding the panel hides the text with it.
  c->assistSkillLabel = b.Label(c->assistSkillPanel->gameObject(), C::AssistSkillChild);
  b.Button(root, C::StartButtonChild, root, C::kOnStartBattle);
  b.Button(root, C::BackButtonChild, root, C::kbackToPreviousWindow);
}

void BuildPvp(const PrefabParts& b) {
  using C = PVPController;
  const auto root = b.Root(MainUILogic::ChildIndexName(Index::PVP));
  auto list = b.Child(root, "List");
  auto panel = list->AddComponent<UIDraggablePanel>();
  panel->verticalScrollBar = b.Child(list, C::ScrollBarChild)->AddComponent<UIScrollBar>();
  auto c = root->AddComponent<PVPController>();
  // The grid must stay a direct child of the object with the draggable panel: PVPController looks
  // for the panel on the grid's parent.
  c->grid = b.Child(list, C::GridChild);
  c->grid->AddComponent<UIGrid>();
  c->heroInfoPanel = b.Child(root, C::HeroInfoPanelChild);
  auto leader = b.Child(c->heroInfoPanel, C::LeaderChild);
  // Head and frame sprites share the leader object, which FreshheroInfo reaches as the head's
  // parent.
  c->leaderHeadSprite = b.Sprite(leader, C::HeadChild);
  b.Sprite(leader, CardFrames::kFrameChild);
  b.Sprite(leader, CardFrames::kFrame2Child);
  c->rankLabel = b.Label(c->heroInfoPanel, C::RankLabelChild);
  c->fightValueLabel = b.Label(c->heroInfoPanel, C::FightValueLabelChild);
  c->nameLabel = b.Label(c->heroInfoPanel, C::NameLabelChild);
  c->scoreLabel = b.Label(c->heroInfoPanel, C::ScoreLabelChild);
  c->timesLabel = b.Label(c->heroInfoPanel, C::TimesLabelChild);
  c->leaderLevelLabel = b.Label(c->heroInfoPanel, C::LeaderLevelLabelChild);
  // Placed under the window root, not the hero panel, because FreshheroInfo looks it up there by
  // name.
  Touchable(b, root, C::HeroInfoButtonChild);
  // The reference is kept because the controller hides this button until a reply shows that the
  // score buys something.
  c->shopButton = b.Button(root, C::ShopButtonChild, root, C::kOnShowScoreShop);
  b.Button(root, C::BackButtonChild, root, C::kReturnToMainUI);
}

void BuildPvpItem(const PrefabParts& b) {
  using C = PVPController;
  const auto root = b.Root(C::kItemWidgetName);
  for (const auto name : {C::ItemNameChild, C::ItemFightChild, C::ItemLevelChild, C::ItemRankChild, C::ItemScoreChild})
    b.Label(root, name);
  auto picture = b.Child(root, C::ItemPictureChild);
  b.Sprite(picture, C::HeadChild);
  b.Sprite(picture, CardFrames::kFrameChild);
  b.Sprite(picture, CardFrames::kFrame2Child);
  // Must stay under the picture: ShowCardInfo climbs exactly two parents from this button to the
  // item.
  Touchable(b, picture, C::ItemInfoButtonChild);
  // Must stay directly under the item: OnSelectPvPItem reads the guid from this button's parent.
  Touchable(b, root, C::ItemChallengeButtonChild);
}

}  // namespace

void PreBattlePrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::BattleBefore), BuildBattleBefore);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::PVP), BuildPvp);
  // The item's key is the widget folder plus the same name PVPController asks the pool for.
  eng::Prefabs::Override(std::string(ResourceManager::WidgetFolder) + std::string(PVPController::kItemWidgetName),
                         BuildPvpItem);
}
