/*
 * Builds the card windows, their list rows and the handbook page in code and hands each builder to
 * the prefab registry under a resource path. A builder makes a root, hangs named children on it,
 * adds the controller and stores the created widgets in the controller's public fields. Buttons
 * carry a message name and the root as receiver, because the controller sits on the root. The hero
 * list and the sell window share the row and paged-list helpers, so both use the same child names
 * for those parts. Names come from the controllers' constants, which keeps the built tree and the
 * code that looks children up in step.
 */
#include "screens/cards/CardsPrefabs.h"

#include <array>
#include <string>

#include "core/PrefabParts.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "engine/Transform.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "screens/cards/CardInfoController.h"
#include "screens/cards/CardListPanel.h"
#include "screens/cards/CardSellController.h"
#include "screens/cards/GrowthPrefabs.h"
#include "screens/cards/HeroInfoController.h"
#include "screens/cards/HeroInfoDetailController.h"
#include "screens/cards/HeroInfoItem.h"
#include "screens/cards/HeroesController.h"
#include "screens/cards/ListItem.h"

namespace {

using Index = MainUILogic::ChildIndex;
using H = HeroesController;

// The two parts are joined as they stand; no separator is put between the folder and the name.
std::string WidgetPath(std::string_view name) { return std::string(ResourceManager::WidgetFolder) + std::string(name); }

// A button that greys out: an image button over a child sprite.
eng::Ref<eng::GameObject> ImageButton(const PrefabParts& b, const eng::Ref<eng::GameObject>& parent,
                                      std::string_view name, const eng::Ref<eng::GameObject>& target,
                                      std::string_view message) {
  auto button = b.Child(parent, name);
  button->AddComponent<eng::BoxCollider>();
  // Every button made here gets the sell window's sprite child name, including the previous and
  // next buttons of the hero detail window. Code that looks the sprite up has to use that same
  // name.
  auto sprite = b.Sprite(button, CardSellController::SellButtonSpriteChild);
  auto image = button->AddComponent<UIImageButton>();
  // The two targets differ: the image button's is the sprite whose picture changes, the click's is
  // the object that receives the message.
  image->target = sprite;
  auto click = button->AddComponent<UIButtonMessage>();
  click->target = target;
  click->functionName = std::string(message);
  return button;
}

// A card row: frames, name, numbers, stars, element, head; touchable and dragging its list.
eng::Ref<eng::GameObject> CardRowRoot(const PrefabParts& b, std::string_view name) {
  auto root = b.Root(std::string(name));
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  // Hero rows and sell rows carry the same item component; what sets them apart is only the
  // children their builders add to the returned root.
  root->AddComponent<ListItem>();
  b.Sprite(root, H::FrameChild);
  b.Sprite(root, H::Frame2Child);
  for (const auto label : {H::NameChild, H::HpChild, H::AttackChild, H::LevelChild}) b.Label(root, label);
  auto stars = b.Child(root, H::StarsChild);
  // The stars hang under a node of their own, so a star is reached through that node and not
  // directly from the row.
  for (const auto star : H::StarChildren) b.Sprite(stars, star);
  b.Sprite(root, H::ElementChild);
  b.Sprite(root, H::HeadChild);
  return root;
}

void BuildHeroItem(const PrefabParts& b) {
  auto root = CardRowRoot(b, H::kItemPrefabName);
  // The mark exists in each row but starts hidden, so a fresh row shows as unprotected until code
  // activates it.
  b.Sprite(root, H::ProtectedChild)->gameObject()->SetActive(false);
  b.Label(root, H::TeamChild);
}

void BuildSellItem(const PrefabParts& b) {
  using S = CardSellController;
  auto root = CardRowRoot(b, S::kItemPrefabName);
  b.Label(root, S::PriceChild);
  // Hidden at first, so a new row starts out unmarked.
  b.Sprite(root, S::MarkedChild)->gameObject()->SetActive(false);
  auto info = b.Child(root, S::InfoChild);
  auto button = b.Sprite(info, S::InfoButtonChild)->gameObject();
  // The info button gets a collider of its own inside the row's; this builder gives it neither a
  // receiver nor a message name.
  button->AddComponent<eng::BoxCollider>();
}

// What a window's controller needs from the paged list. The pager is not among these parts: it is
// a component of the window's root and is fetched from there.
struct ListParts {
  eng::Ref<eng::GameObject> grid;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIDraggablePanel> panel;
};

// The scroll panel with its grid and bar, and the pager on the window's root.
ListParts PagedList(const PrefabParts& b, const eng::Ref<eng::GameObject>& root) {
  ListParts parts;
  auto panelGo = b.Child(root, H::PanelChild);
  parts.panel = panelGo->AddComponent<UIDraggablePanel>();
  panelGo->AddComponent<CardListPanel>();
  // The grid lies under the panel and so moves with a drag, while the bar, arrows and page label
  // hang on the root and stay in place.
  parts.grid = b.Child(panelGo, H::GridChild);
  parts.grid->AddComponent<UIGrid>();
  parts.scrollBar = b.Child(root, H::ScrollBarChild)->AddComponent<UIScrollBar>();
  parts.panel->verticalScrollBar = parts.scrollBar;
  auto page = root->AddComponent<BagItemsPage>();
  // The pager and the controller get the same grid object, so both work on the same rows.
  page->itemsRoot = parts.grid;
  page->dragPanelObject = panelGo;
  // The pager shows its labels once it has its four arrows.
  std::array<eng::Ref<eng::GameObject>, 4> arrows;
  // The order of the names matters: 0 and 1 are the previous arrow and its off state, 2 and 3 the
  // next arrow and its off state. Swapping names 1 and 2, for example, would make the previous
  // arrow's off picture serve as the next arrow.
  for (size_t i = 0; i < arrows.size(); ++i) arrows[i] = b.Sprite(root, H::PageArrowChildren[i])->gameObject();
  page->prevArrow = arrows[0];
  page->prevArrowOff = arrows[1];
  page->nextArrow = arrows[2];
  page->nextArrowOff = arrows[3];
  page->pageLabel = b.Label(root, H::PageLabelChild);
  return parts;
}

void BuildHeroes(const PrefabParts& b) {
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::Hero)));
  const ListParts list = PagedList(b, root);
  // PagedList has to run first, since it adds the pager fetched here. In this window the bag count
  // label belongs to the pager, not to the controller.
  root->GetComponent<BagItemsPage>()->countLabel = b.Label(root, H::BagCountChild);
  auto c = root->AddComponent<HeroesController>();
  c->itemGrid = list.grid;
  c->scrollBar = list.scrollBar;
  c->dragPanel = list.panel;
  b.Button(root, H::BackButtonChild, root, H::kReturnToMainUI);
  b.Button(root, H::SellButtonChild, root, H::kOnCardSellWindow);
}

void BuildSell(const PrefabParts& b) {
  using S = CardSellController;
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::CardSell)));
  const ListParts list = PagedList(b, root);
  auto c = root->AddComponent<CardSellController>();
  c->itemGrid = list.grid;
  c->scrollBar = list.scrollBar;
  c->dragPanel = list.panel;
  // Here the count label goes to the controller, and the pager's own count label is left unset.
  c->countLabel = b.Label(root, S::CountLabelChild);
  c->moneyLabel = b.Label(root, S::MoneyLabelChild);
  // Kept in a field, unlike the back button, so the controller can reach it to enable or grey it.
  c->sellButton = ImageButton(b, root, S::SellButtonChild, root, S::kShowConfirmBox);
  b.Button(root, S::BackButtonChild, root, S::kBackToPreviousWindow);
}

void BuildCardInfo(const PrefabParts& b) {
  using C = CardInfoController;
  auto root = b.Root(std::string(C::kPrefabName));
  auto c = root->AddComponent<CardInfoController>();
  c->bodyTexture = b.Child(root, C::BodyChild)->AddComponent<UITexture>();
  c->elementSprite = b.Sprite(root, C::ElementChild);
  c->frameSprite = b.Sprite(root, C::FrameChild);
  c->starRow = b.Child(root, C::StarsChild);
  // Star names count from 1 to 7, not from 0. The row must be assigned before this loop because it
  // is the parent of the stars.
  for (int i = 1; i <= 7; ++i) b.Sprite(c->starRow, std::string(C::kStarPrefix) + std::to_string(i));
  c->protectIcon = b.Sprite(root, C::ProtectIconChild);
  // The field's size sets the count, so the list of child names must hold at least as many
  // entries.
  for (size_t i = 0; i < c->roundIndicators.size(); ++i)
    c->roundIndicators[i] = b.Sprite(root, C::RoundChildren[i])->gameObject();
  c->nameLabel = b.Label(root, C::NameChild);
  c->levelLabel = b.Label(root, C::LevelChild);
  c->leaderLabel = b.Label(root, C::LeaderChild);
  c->hpBaseLabel = b.Label(root, C::HpBaseChild);
  c->hpAddLabel = b.Label(root, C::HpAddChild);
  c->attackBaseLabel = b.Label(root, C::AttackBaseChild);
  c->attackAddLabel = b.Label(root, C::AttackAddChild);
  c->evolveLabel = b.Label(root, C::EvolveChild);
  c->dropLabel = b.Label(root, C::DropChild);
  c->skillExtraLabel = b.Label(root, C::SkillExtraChild);
  c->volNameLabel = b.Label(root, C::VolNameChild);
  c->volDescLabel = b.Label(root, C::VolDescChild);
  c->commNameLabel = b.Label(root, C::CommNameChild);
  c->commDescLabel = b.Label(root, C::CommDescChild);
  c->leaderNameLabel = b.Label(root, C::LeaderNameChild);
  c->leaderDescLabel = b.Label(root, C::LeaderDescChild);
  c->combNameLabel = b.Label(root, C::CombNameChild);
  c->combDescLabel = b.Label(root, C::CombDescChild);
  b.Button(root, C::ProtectButtonChild, root, C::kProtectCard);
  b.Button(root, C::CloseButtonChild, root, C::kBackToPreviousWindow);
}

void BuildHeroInfoPage(const PrefabParts& b) {
  using C = HeroInfoController;
  auto root = b.Root(std::string(C::kPagePrefabName));
  root->AddComponent<eng::BoxCollider>();
  auto item = root->AddComponent<HeroInfoItem>();
  for (size_t i = 0; i < item->slots.size(); ++i) {
    // Names count from 1 while the array counts from 0: slots[0] is the child "Slot1".
    auto slot = b.Child(root, "Slot" + std::to_string(i + 1));
    slot->AddComponent<eng::BoxCollider>();
    b.Sprite(slot, C::HeadChild);
    // Each slot's marker starts hidden until code activates it.
    b.Sprite(slot, C::MarkerChild)->gameObject()->SetActive(false);
    item->slots[i] = slot;
  }
}

void BuildHeroInfo(const PrefabParts& b) {
  using C = HeroInfoController;
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::HeroInfo)));
  auto c = root->AddComponent<HeroInfoController>();
  c->pageGrid = b.Child(root, C::PageGridChild);
  // The grid is built empty; the page that fits it is a prefab of its own, registered as a widget.
  c->pageGrid->AddComponent<UIGrid>();
  c->pageCountLabel = b.Label(root, C::PageCountLabelChild);
  c->pageLabel = b.Label(root, C::PageLabelChild);
  b.Button(root, C::BackButtonChild, root, C::kReturnToMainUI);
}

void BuildHeroInfoDetail(const PrefabParts& b) {
  using C = HeroInfoDetailController;
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::HeroInfoDetail)));
  auto c = root->AddComponent<HeroInfoDetailController>();
  c->battlePanel = b.Child(root, C::BattlePanelChild);
  // The button's parent is the battle panel but its receiver is the root, where the controller is.
  // With the panel as receiver the message would not arrive at the controller.
  ImageButton(b, c->battlePanel, C::PrevButtonChild, root, C::kFrontHero);
  ImageButton(b, c->battlePanel, C::NextButtonChild, root, C::kNextHero);
  b.Button(c->battlePanel, C::ContinueButtonChild, root, C::kToAddFriendWindow);
  c->handbookPanel = b.Child(root, C::HandbookPanelChild);
  b.Button(c->handbookPanel, C::BackButtonChild, root, C::kBackToPreviousWindow);
  c->counterPanel = b.Child(root, C::CounterPanelChild);
  // These two labels are not stored in the controller, so they can be reached only by their child
  // names under the counter panel.
  b.Label(c->counterPanel, C::PositionLabelChild);
  b.Label(c->counterPanel, C::CountLabelChild);
  c->bodyTexture = b.Child(root, C::BodyChild)->AddComponent<UITexture>();
  c->elementSprite = b.Sprite(root, C::ElementChild);
  c->nameLabel = b.Label(root, C::NameChild);
  c->leaderLabel = b.Label(root, C::LeaderChild);
  c->hpLabel = b.Label(root, C::HpChild);
  c->attackLabel = b.Label(root, C::AttackChild);
  c->evolveLabel = b.Label(root, C::EvolveChild);
  c->dropLabel = b.Label(root, C::DropChild);
  // One index runs through both label arrays and both name lists, so all four must be at least as
  // long as skillNameLabels.
  for (size_t i = 0; i < c->skillNameLabels.size(); ++i) {
    c->skillNameLabels[i] = b.Label(root, C::SkillNameChildren[i]);
    c->skillDescLabels[i] = b.Label(root, C::SkillDescChildren[i]);
  }
}

}  // namespace

void CardsPrefabs::Register() {
  // Path and root name of a window come from the same index, so a builder must be paired with the
  // index it uses itself.
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::Hero), BuildHeroes);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::CardSell), BuildSell);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::HeroInfo), BuildHeroInfo);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::HeroInfoDetail), BuildHeroInfoDetail);
  // The card info window has no child index here; its path and its root name both come from the
  // controller's prefab name.
  eng::Prefabs::Override(WindowPrefabs::PathOf(CardInfoController::kPrefabName), BuildCardInfo);
  // Rows and the handbook page are registered under the widget folder instead of the window path.
  eng::Prefabs::Override(WidgetPath(HeroesController::kItemPrefabName), BuildHeroItem);
  eng::Prefabs::Override(WidgetPath(CardSellController::kItemPrefabName), BuildSellItem);
  eng::Prefabs::Override(WidgetPath(HeroInfoController::kPagePrefabName), BuildHeroInfoPage);
  GrowthPrefabs::Register();
}
