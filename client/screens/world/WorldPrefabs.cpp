/*
 * Builds the main bar, the team tab, the two team pickers and their card row in code. Register
 * hands the builder functions to the engine under the paths of the prefabs they replace, while
 * BuildMainBar fills an object the caller already has. Each builder creates named children through
 * PrefabParts, adds the controller and wires buttons to it by message name. Controllers later look
 * up many of these children by the same name constants, so structure and names here must stay in
 * step with that code.
 */
#include "screens/world/WorldPrefabs.h"

#include <string>

#include "core/PrefabParts.h"
#include "core/TeamCardItem.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "engine/Transform.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "screens/world/FriendsPrefabs.h"
#include "screens/world/MainController.h"
#include "screens/world/MenuPrefabs.h"
#include "screens/world/SelectTeamHeaderController.h"
#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/ShopPrefabs.h"
#include "screens/world/TeamController.h"
#include "screens/world/TeamListRow.h"

namespace {

// The bar object is both the parent of the parts and the target of the buttons, so their messages
// reach the MainController added here.
void BuildBar(const PrefabParts& b, const eng::Ref<eng::GameObject>& bar) {
  using C = MainController;
  auto c = bar->AddComponent<MainController>();
  c->topBar = b.Child(bar, C::TopBarChild);
  c->nameLabelObject = b.Label(c->topBar, C::NameLabelChild)->gameObject();
  c->levelLabelObject = b.Label(c->topBar, C::LevelLabelChild)->gameObject();
  c->expSliderObject = b.Slider(c->topBar, C::ExpSliderChild)->gameObject();
  c->energySliderObject = b.Slider(c->topBar, C::EnergySliderChild)->gameObject();
  c->energyLabelObject = b.Label(c->topBar, C::EnergyLabelChild)->gameObject();
  c->moneyLabelObject = b.Label(c->topBar, C::MoneyLabelChild)->gameObject();
  c->diamondLabelObject = b.Label(c->topBar, C::DiamondLabelChild)->gameObject();
  // The button needs two messages: kShowTime when pressed and kHideTime when released, so the
  // panel can show while the button is held. b.Button creates the first message component and the
  // second is added by hand.
  auto expButton = b.Button(c->topBar, C::ExpButtonChild, bar, C::kShowTime);
  auto release = expButton->AddComponent<UIButtonMessage>();
  release->target = bar;
  release->functionName = std::string(C::kHideTime);
  release->trigger = UIButtonMessage::Trigger::OnRelease;
  // Counts on GetComponent returning the component b.Button made, which was added before the
  // release one. If it returned the other, the release trigger set above would be overwritten.
  expButton->GetComponent<UIButtonMessage>()->trigger = UIButtonMessage::Trigger::OnPress;
  c->expPanel = b.Child(c->topBar, C::ExpPanelChild);
  c->expPanelLabel = b.Label(c->expPanel, C::ExpPanelLabelChild);
  // The panel starts hidden, until the button asks for the time.
  c->expPanel->SetActive(false);
  c->countdownLabel = b.Label(c->topBar, C::CountdownLabelChild);
  c->countdownCaption = b.Label(c->topBar, C::CountdownCaptionChild);
  c->clockLabel = b.Label(c->topBar, C::ClockLabelChild);
  // The six buttons are split three and three over two parts, but all of them report to the bar
  // itself.
  c->bottomBarParts[0] = b.Child(bar, C::BottomBarChildren[0]);
  c->bottomBarParts[1] = b.Child(bar, C::BottomBarChildren[1]);
  b.Button(c->bottomBarParts[0], C::HomeButtonChild, bar, C::kReturnToMainUI);
  b.Button(c->bottomBarParts[0], C::StagesButtonChild, bar, C::kLoadMainToPveSceneList);
  b.Button(c->bottomBarParts[0], C::PvpButtonChild, bar, C::kOnPVPWindow);
  b.Button(c->bottomBarParts[1], C::ShopButtonChild, bar, C::kOnShopWindow);
  b.Button(c->bottomBarParts[1], C::FriendButtonChild, bar, C::kOnFriendWindow);
  b.Button(c->bottomBarParts[1], C::HelpButtonChild, bar, C::kOnHelpWindow);
  MenuPrefabs::BuildNotice(bar, c->bottomBarParts[0]);
}

// The window's root carries TeamController and is the target of every button in it. The references
// set here are the ones the controller reads when it fills the tab.
void BuildMainWindow(const PrefabParts& b) {
  using T = TeamController;
  const auto root = b.Root(std::string(WorldPrefabs::MainWindowName));
  auto c = root->AddComponent<TeamController>();
  for (size_t i = 0; i < c->teamSlots.size(); ++i) {
    // Slot 0 opens the header picker and slots 1 to 4 the member picker. The slot is the button
    // itself, while level, body and frame sit under Content so that one switch hides them
    // together.
    auto slot =
        b.Button(root, T::SlotChildren[i], root, i == 0 ? T::kLoadSelectHeaderWindow : T::kLoadSelectMemberWindow);
    auto content = b.Child(slot, T::SlotContentChild);
    b.Label(content, T::SlotLevelChild);
    b.Child(content, T::SlotBodyChild)->AddComponent<UITexture>();
    b.Child(content, T::SlotFrameChild)->AddComponent<UISprite>();
    c->teamSlots[i] = slot;
  }
  // Only the badge object is stored. The controller finds its count label by the child name, so
  // the label has to be a direct part of the badge under that name.
  c->taskBadge = b.Child(root, T::TaskBadgeChild);
  b.Label(c->taskBadge, T::BadgeCountChild);
  c->mailBadge = b.Child(root, T::MailBadgeChild);
  b.Label(c->mailBadge, T::BadgeCountChild);
  c->costLabel = b.Label(root, T::CostLabelChild);
  c->powerLabel = b.Label(root, T::PowerLabelChild);
  b.Button(root, T::MailButtonChild, root, T::kOnMailWindow);
  b.Button(root, T::EvolutionButtonChild, root, T::konEvolutionWindow);
  b.Button(root, T::HeroButtonChild, root, T::konHeroWindow);
  b.Button(root, T::TaskButtonChild, root, T::kOnTaskInfoWindow);
  b.Button(root, T::StrengthenButtonChild, root, T::kOnCardStrengthenWindow);
  b.Button(root, T::UpdateButtonChild, root, T::konUpdateWindow);
  b.Button(root, T::GiftButtonChild, root, T::kOnGetGift);
  b.Button(root, T::ShopButtonChild, root, T::kOnShopClick);
}

// The row both pickers list cards with. The row is the select button (its collider takes the
// tap); the check box only shows the state; the picture has its own collider for the card
// information.
void BuildTeamCardItem(const PrefabParts& b) {
  using R = TeamListRow;
  const auto root = b.Root(std::string(R::kPrefabName));
  root->AddComponent<TeamCardItem>();
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  auto button = root->AddComponent<UIImageButton>();
  // Hover uses the same sprite as normal, so only pressing and disabling change the background.
  button->target = b.Sprite(root, "Background");
  button->normalSprite = "team_item_normal";
  button->hoverSprite = "team_item_normal";
  button->pressedSprite = "team_item_pressed";
  button->disabledSprite = "team_item_disabled";
  auto picture = b.Child(root, R::PictureChild);
  picture->AddComponent<eng::BoxCollider>();
  picture->AddComponent<UIDragPanelContents>();
  // Head has to be a direct child of the picture: once a row is filled the picture is named by its
  // card id, and TeamListRow::Part finds it as the parent of Head.
  b.Sprite(picture, R::HeadChild);
  b.Sprite(picture, R::FrameChild);
  b.Sprite(picture, R::Frame2Child);
  // The leader-skill label and the seven stars are both built, so one prefab serves both pickers;
  // TeamListRow::Fill writes one or the other by its Extra argument.
  for (const auto name : {R::NameChild, R::HpChild, R::LevelChild, R::AttackChild, R::CostChild, R::LeaderSkillChild})
    b.Label(root, name);
  b.Sprite(root, R::ElementChild);
  for (const auto star : R::StarChildren) b.Sprite(root, star);
  auto marks = b.Child(root, R::MarkContainerChild);
  b.Sprite(marks, R::MarkChild);
  // The box starts unchecked, so a new row shows no selection until TeamListRow::SetState sets
  // one.
  b.Child(root, R::CheckChild)->AddComponent<UICheckbox>()->startsChecked = false;
  b.Sprite(root, R::FadeChild);
}

// The pickers' shared frame: the list panel on the window's root (it takes the pager's
// scroll-back message), its grid, scroll bar and pager.
template <class C>
eng::Ref<C> BuildPicker(const PrefabParts& b, std::string_view windowName) {
  // Panel, controller and pager share the root object. TeamListRow::StartPages gets the pager with
  // GetComponent on the picker, so moving the pager to a child would leave the list without pages.
  const auto root = b.Root(std::string(windowName));
  auto panel = root->AddComponent<UIDraggablePanel>();
  auto c = root->AddComponent<C>();
  c->dragPanel = panel;
  c->grid = b.Child(root, C::GridChild);
  c->grid->template AddComponent<UIGrid>();
  c->scrollBar = b.Child(root, C::ScrollBarChild)->template AddComponent<UIScrollBar>();
  panel->verticalScrollBar = c->scrollBar;
  c->bagCountLabel = b.Label(root, C::BagCountLabelChild);
  auto page = root->AddComponent<BagItemsPage>();
  // The pager is given the same grid and panel object as the controller, so both work on one list.
  page->itemsRoot = c->grid;
  page->dragPanelObject = root;
  return c;
}

void BuildSelectHeaderWindow(const PrefabParts& b) {
  using C = SelectTeamHeaderController;
  // Has to come first, because it creates the root that b.root() returns for the button below. The
  // controller it returns is not needed here.
  BuildPicker<C>(b, WorldPrefabs::SelectHeaderWindowName);
  b.Button(b.root(), C::BackButtonChild, b.root(), C::kReturnToMainUI);
}

void BuildSelectMemberWindow(const PrefabParts& b) {
  using C = SelectTeamMemberController;
  // The controller is kept this time, since this picker has two labels more than the shared frame:
  // the team cost and the member count.
  auto c = BuildPicker<C>(b, WorldPrefabs::SelectMemberWindowName);
  c->costLabel = b.Label(b.root(), C::CostLabelChild);
  c->memberCountLabel = b.Label(b.root(), C::MemberCountLabelChild);
  // The two buttons send different messages: confirming asks the controller to change the members,
  // cancelling to reset the team.
  b.Button(b.root(), C::ConfirmButtonChild, b.root(), C::kChangeMember);
  b.Button(b.root(), C::CancelButtonChild, b.root(), C::kResetTeam);
}

}  // namespace

// Default PrefabParts are enough, as BuildBar adds to the given bar and does not create a root.
void WorldPrefabs::BuildMainBar(const eng::Ref<eng::GameObject>& bar) { BuildBar(PrefabParts(), bar); }

// Builds nothing itself for the team prefabs; it only passes the functions on. The window paths
// come from WindowPrefabs::PathOf, so the names stay the same as those the windows are loaded by.
void WorldPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(MainWindowName), BuildMainWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(SelectHeaderWindowName), BuildSelectHeaderWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(SelectMemberWindowName), BuildSelectMemberWindow);
  // The row is a widget and not a window, so its path is the widget folder followed by
  // TeamCardItem.
  eng::Prefabs::Override(std::string(ResourceManager::WidgetFolder) + std::string(TeamListRow::kPrefabName),
                         BuildTeamCardItem);
  FriendsPrefabs::Register();
  MenuPrefabs::Register();
  ShopPrefabs::Register();
}
