/*
 * Builds the object trees of the friend and mail windows and of their list items in code, and
 * registers each builder under the path of the prefab it replaces. A window builder makes the
 * root, adds the controller to it, then creates the children and stores in the controller's fields
 * those it needs directly. Buttons get the root as target and a message name, which has to be one
 * the controller on that root handles. Child names come from the constants of the controllers and
 * of FriendItemLook, so the code that looks a part up by name and the code that builds it stay in
 * step.
 */
#include "screens/world/FriendsPrefabs.h"

#include <string>
#include <tuple>

#include "core/PrefabParts.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/FriendItemLook.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "screens/cards/CardListPanel.h"
#include "screens/world/FriendAddController.h"
#include "screens/world/FriendController.h"
#include "screens/world/FriendInfoController.h"
#include "screens/world/MailCheckController.h"
#include "screens/world/MailController.h"
#include "screens/world/SendMailController.h"

namespace {

using L = FriendController;
namespace Look = FriendItemLook;

// The parts a friend list item and a search result share: the tap target with its online
// look, the labels, the leader card's picture and stars.
void BuildFriendParts(const PrefabParts& b, const eng::Ref<eng::GameObject>& root) {
  // The collider makes the whole item tappable, and UIDragPanelContents passes a drag that starts
  // on it to the panel around it, so the list still scrolls.
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  auto button = root->AddComponent<UIImageButton>();
  button->target = b.Sprite(root, Look::BackgroundChild);
  button->normalSprite = std::string(Look::kActiveSprite);
  button->hoverSprite = std::string(Look::kHoverSprite);
  button->pressedSprite = std::string(Look::kIdleSprite);
  b.Sprite(root, Look::ShadeChild);
  for (const auto name : {L::ItemNameChild, L::ItemLevelChild, L::ItemCardLevelChild, Look::OnlineChild})
    b.Label(root, name);
  auto holder = b.Child(root, L::ItemCardHolderChild);
  auto picture = b.Child(holder, L::ItemCardButtonChild);
  // The picture has its own collider so that a tap on it can be told from a tap on the item, and
  // its own drag component because a drag starting here would not reach the one on the root.
  picture->AddComponent<eng::BoxCollider>();
  picture->AddComponent<UIDragPanelContents>();
  b.Sprite(root, Look::HeadChild);
  b.Sprite(root, Look::FrameChild);
  b.Sprite(root, Look::Frame2Child);
  b.Sprite(root, Look::ElementChild);
  auto stars = b.Child(root, Look::StarsChild);
  // Star names count from 1 up to and including kStarCount; there is no star 0.
  for (int i = 1; i <= Look::kStarCount; ++i) b.Sprite(stars, std::string(Look::StarPrefix) + std::to_string(i));
}

// Adds to the shared parts the gift mark, which a search result does not have.
void BuildFriendItem(const PrefabParts& b) {
  const auto root = b.Root(std::string(L::kItemPrefabName));
  BuildFriendParts(b, root);
  b.Sprite(root, L::ItemGiftMarkChild);
}

void BuildSearchItem(const PrefabParts& b) {
  const auto root = b.Root(std::string(FriendAddController::kResultWidgetName));
  BuildFriendParts(b, root);
  // Made from bare parts instead of b.Button, so no target or message is set here for a tap on it.
  auto add = b.Child(root, FriendAddController::ItemAddButtonChild);
  add->AddComponent<eng::BoxCollider>();
  add->AddComponent<UISprite>();
}

// The panel, the pager and the controller all sit on the root. That is why the root serves both as
// the page's dragPanelObject and as the target of the two buttons.
void BuildFriendWindow(const PrefabParts& b) {
  const auto root = b.Root(std::string(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::Friend)));
  auto panel = root->AddComponent<UIDraggablePanel>();
  root->AddComponent<CardListPanel>();
  auto page = root->AddComponent<BagItemsPage>();
  auto c = root->AddComponent<FriendController>();
  c->dragPanel = panel;
  c->grid = b.Child(root, L::GridChild);
  c->grid->AddComponent<UIGrid>();
  c->scrollBar = b.Child(root, L::ScrollBarChild)->AddComponent<UIScrollBar>();
  // The panel and the controller share one scroll bar: the panel moves it, and the controller
  // holds it to look at its state.
  panel->verticalScrollBar = c->scrollBar;
  c->countLabel = b.Label(root, L::CountLabelChild);
  // Kept as an object, not as a label, so that the hint can be switched on and off as a whole; the
  // label is fetched back just to set its fixed text.
  c->emptyHint = b.Label(root, L::EmptyHintChild)->gameObject();
  c->emptyHint->GetComponent<UILabel>()->SetText("No friends yet: search for a player's id to add one.");
  // The pager gets the same grid as the controller, so both work on one set of items. The grid has
  // to exist by this point.
  page->itemsRoot = c->grid;
  page->dragPanelObject = root;
  b.Button(root, L::SearchButtonChild, root, L::kOnFriendAddWindow);
  b.Button(root, L::BackButtonChild, root, L::kReturnToMainUI);
}

void BuildFriendInfoWindow(const PrefabParts& b) {
  using C = FriendInfoController;
  const auto root = b.Root(std::string(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::FriendInfo)));
  auto c = root->AddComponent<FriendInfoController>();
  c->nameLabel = b.Label(root, C::NameLabelChild);
  c->idLabel = b.Label(root, C::IdLabelChild);
  // These two labels are not stored in the controller: its OnEnable finds them by name under its
  // own object, so they must stay below the root under these names.
  b.Label(root, C::LevelLabelChild);
  b.Label(root, C::CardLevelLabelChild);
  c->cardTexture = b.Child(root, C::CardTextureChild)->AddComponent<UITexture>();
  c->frameSprite = b.Sprite(root, C::FrameSpriteChild);
  c->elementSprite = b.Sprite(root, C::ElementSpriteChild);
  // The third member of each tuple is the address of a controller field, through which the loop
  // stores the finished button. Send and collect are kept because the controller enables and
  // disables them later.
  for (const auto& [name, message, out] : {std::tuple{C::GiveButtonChild, C::kSendPower, &c->giveButton},
                                           {C::GetButtonChild, C::kReceivePower, &c->getButton}}) {
    auto button = b.Button(root, name, root, message);
    // FriendInfoController::SetEnabled works through this component and would silently do nothing
    // without it. Its target is the button's own sprite, the one whose look changes with the
    // state.
    button->AddComponent<UIImageButton>()->target = button->GetComponent<UISprite>();
    *out = button;
  }
  // Has to come after the loop, which is what fills giveButton. The caption belongs under the
  // button because the controller looks it up from there.
  b.Label(c->giveButton, C::GiveButtonLabelChild);
  b.Button(root, C::DeleteButtonChild, root, C::kDeleteFriend);
  b.Button(root, C::MailButtonChild, root, C::kOnSendMailWindow);
  b.Button(root, C::BackButtonChild, root, C::kBackToPreviousWindow);
}

// The search window has a plain grid and a page label, with no draggable panel or scroll bar as in
// the friend list.
void BuildFriendAddWindow(const PrefabParts& b) {
  using C = FriendAddController;
  const auto root = b.Root(std::string(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::FriendAdd)));
  auto c = root->AddComponent<FriendAddController>();
  c->grid = b.Child(root, C::GridChild);
  c->grid->AddComponent<UIGrid>();
  c->countLabel = b.Label(root, C::CountLabelChild);
  c->pageLabel = b.Label(root, C::PageLabelChild);
  c->ownIdLabel = b.Label(root, C::OwnIdLabelChild);
  c->input = b.Child(root, C::InputChild)->AddComponent<UIInput>();
  // The limit is set on the input itself, so a longer text is already cut off while typing.
  c->input->characterLimit = C::kSearchFieldLimit;
  b.Button(root, C::SearchButtonChild, root, C::kSearchFriend);
  b.Button(root, C::BackButtonChild, root, C::kBackToPreviousWindow);
}

// The card parts that mail and application items share. They use the same FriendItemLook names as
// the friend item but leave out the background, shade, online label and element.
void BuildCardLook(const PrefabParts& b, const eng::Ref<eng::GameObject>& root) {
  b.Sprite(root, Look::HeadChild);
  b.Sprite(root, Look::FrameChild);
  b.Sprite(root, Look::Frame2Child);
  auto stars = b.Child(root, Look::StarsChild);
  for (int i = 1; i <= Look::kStarCount; ++i) b.Sprite(stars, std::string(Look::StarPrefix) + std::to_string(i));
}

// Nests the button in a holder that carries the given name, while the button itself has one fixed
// name. For the read button the path is item, ItemReadChild, ItemButtonChild: the parent tells
// which action was tapped and the grandparent is the item.
eng::Ref<eng::GameObject> ItemButton(const PrefabParts& b, const eng::Ref<eng::GameObject>& root,
                                     std::string_view name) {
  auto button = b.Child(b.Child(root, name), MailController::ItemButtonChild);
  button->AddComponent<eng::BoxCollider>();
  button->AddComponent<UISprite>();
  return button;
}

void BuildMailItem(const PrefabParts& b) {
  using M = MailController;
  const auto root = b.Root(std::string(M::kMailItemPrefabName));
  root->AddComponent<UIDragPanelContents>();
  for (const auto name : {M::ItemFromChild, M::ItemDateChild, M::ItemContentChild}) b.Label(root, name);
  BuildCardLook(b, root);
  for (const auto name : {M::ItemReadChild, M::ItemDeleteChild, M::ItemReceiveChild}) ItemButton(b, root, name);
}

// Differs from a mail item in its labels and in its three buttons, one of which is for the card.
void BuildApplyItem(const PrefabParts& b) {
  using M = MailController;
  const auto root = b.Root(std::string(M::kApplyItemPrefabName));
  root->AddComponent<UIDragPanelContents>();
  for (const auto name : {M::ItemFromChild, M::ItemLevelChild, M::ItemCardLevelChild}) b.Label(root, name);
  BuildCardLook(b, root);
  for (const auto name : {M::ItemAgreeChild, M::ItemRefuseChild, M::ItemCardChild}) ItemButton(b, root, name);
}

// Laid out like the friend window but without a BagItemsPage, so the controller is the one holding
// the grid.
void BuildMailWindow(const PrefabParts& b) {
  using M = MailController;
  const auto root = b.Root(std::string(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::Mail)));
  auto panel = root->AddComponent<UIDraggablePanel>();
  root->AddComponent<CardListPanel>();
  auto c = root->AddComponent<MailController>();
  c->dragPanel = panel;
  c->grid = b.Child(root, M::GridChild);
  c->grid->AddComponent<UIGrid>();
  c->scrollBar = b.Child(root, M::ScrollBarChild)->AddComponent<UIScrollBar>();
  panel->verticalScrollBar = c->scrollBar;
  c->countLabel = b.Label(root, M::CountLabelChild);
  c->titleSprite = b.Sprite(root, M::TitleSpriteChild);
  c->applyButton = b.Button(root, M::ApplyButtonChild, root, M::kShowFriendApply);
  // The badge hangs under the apply button and the count under the badge, so hiding the badge
  // hides its number too. This order also means each parent exists before its child is made.
  c->applyBadge = b.Child(c->applyButton, M::ApplyBadgeChild);
  b.Label(c->applyBadge, M::BadgeCountChild);
  b.Button(root, M::BackButtonChild, root, M::kReturnToMainUI);
}

void BuildMailCheckWindow(const PrefabParts& b) {
  using M = MailCheckController;
  const auto root = b.Root(std::string(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::MailCheck)));
  auto c = root->AddComponent<MailCheckController>();
  c->fromLabel = b.Label(root, M::FromLabelChild);
  c->contentLabel = b.Label(root, M::ContentLabelChild);
  b.Button(root, M::ReplyButtonChild, root, M::kSendMail);
  b.Button(root, M::BackButtonChild, root, M::kCancle);
}

void BuildSendMailWindow(const PrefabParts& b) {
  using M = SendMailController;
  const auto root = b.Root(std::string(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::SendMail)));
  auto c = root->AddComponent<SendMailController>();
  c->contentInput = b.Child(root, M::InputChild)->AddComponent<UIInput>();
  // The label is a child of the input's object, not of the root, unlike the two labels below it.
  c->contentLabel = b.Label(c->contentInput->gameObject(), M::ContentLabelChild);
  c->restLabel = b.Label(root, M::RestLabelChild);
  c->targetLabel = b.Label(root, M::TargetLabelChild);
  b.Button(root, M::SendButtonChild, root, M::kSendMail);
  b.Button(root, M::BackButtonChild, root, M::kCancle);
}

}  // namespace

// Windows are registered by their index in MainUILogic, items by widget folder plus prefab name.
// Each builder names its root from the same index or constant, so a key and its root change
// together.
void FriendsPrefabs::Register() {
  using Index = MainUILogic::ChildIndex;
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::Friend), BuildFriendWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::FriendInfo), BuildFriendInfoWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::FriendAdd), BuildFriendAddWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::Mail), BuildMailWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::MailCheck), BuildMailCheckWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::SendMail), BuildSendMailWindow);
  // Folder and name are joined with nothing in between, so any separator has to be part of
  // WidgetFolder.
  const std::string widgets(ResourceManager::WidgetFolder);
  eng::Prefabs::Override(widgets + std::string(MailController::kMailItemPrefabName), BuildMailItem);
  eng::Prefabs::Override(widgets + std::string(MailController::kApplyItemPrefabName), BuildApplyItem);
  eng::Prefabs::Override(widgets + std::string(L::kItemPrefabName), BuildFriendItem);
  eng::Prefabs::Override(widgets + std::string(FriendAddController::kResultWidgetName), BuildSearchItem);
}
