#include "screens/world/WorldPrefabs.h"

#include <functional>
#include <string>

#include "core/BagItemsPage.h"
#include "core/ResourceManager.h"
#include "core/TeamCardItem.h"
#include "core/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/PrefabBuilder.h"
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
#include "screens/world/MainController.h"
#include "screens/world/SelectTeamHeaderController.h"
#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/TeamController.h"
#include "screens/world/TeamListRow.h"

namespace {

using Maker = std::function<eng::Ref<eng::GameObject>(const eng::Ref<eng::GameObject>&, std::string_view)>;

eng::Ref<eng::GameObject> Button(const Maker& make, const eng::Ref<eng::GameObject>& parent, std::string_view name,
                                 const eng::Ref<eng::GameObject>& target, std::string_view message) {
  auto button = make(parent, name);
  button->AddComponent<eng::BoxCollider>();
  button->AddComponent<UISprite>();
  auto click = button->AddComponent<UIButtonMessage>();
  click->target = target;
  click->functionName = std::string(message);
  return button;
}

eng::Ref<eng::GameObject> Labelled(const Maker& make, const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  auto go = make(parent, name);
  go->AddComponent<UILabel>();
  return go;
}

eng::Ref<eng::GameObject> Slider(const Maker& make, const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  auto go = make(parent, name);
  auto slider = go->AddComponent<UISlider>();
  auto foreground = make(go, "Foreground");
  foreground->AddComponent<UISprite>();
  slider->foreground = foreground->transform();
  slider->SetSliderValue(0.0f);
  return go;
}

void BuildBar(const Maker& make, const eng::Ref<eng::GameObject>& bar) {
  using C = MainController;
  auto c = bar->AddComponent<MainController>();
  c->topBar = make(bar, C::TopBarChild);
  c->nameLabelObject = Labelled(make, c->topBar, C::NameLabelChild);
  c->levelLabelObject = Labelled(make, c->topBar, C::LevelLabelChild);
  c->expSliderObject = Slider(make, c->topBar, C::ExpSliderChild);
  c->energySliderObject = Slider(make, c->topBar, C::EnergySliderChild);
  c->energyLabelObject = Labelled(make, c->topBar, C::EnergyLabelChild);
  c->moneyLabelObject = Labelled(make, c->topBar, C::MoneyLabelChild);
  c->diamondLabelObject = Labelled(make, c->topBar, C::DiamondLabelChild);
  auto expButton = Button(make, c->topBar, C::ExpButtonChild, bar, C::kShowTime);
  auto release = expButton->AddComponent<UIButtonMessage>();
  release->target = bar;
  release->functionName = std::string(C::kHideTime);
  release->trigger = UIButtonMessage::Trigger::OnRelease;
  expButton->GetComponent<UIButtonMessage>()->trigger = UIButtonMessage::Trigger::OnPress;
  c->expPanel = make(c->topBar, C::ExpPanelChild);
  c->expPanelLabel = Labelled(make, c->expPanel, C::ExpPanelLabelChild)->GetComponent<UILabel>();
  c->expPanel->SetActive(false);
  c->countdownLabel = Labelled(make, c->topBar, C::CountdownLabelChild)->GetComponent<UILabel>();
  c->countdownCaption = Labelled(make, c->topBar, C::CountdownCaptionChild)->GetComponent<UILabel>();
  c->clockLabel = Labelled(make, c->topBar, C::ClockLabelChild)->GetComponent<UILabel>();
  c->bottomBarParts[0] = make(bar, C::BottomBarChildren[0]);
  c->bottomBarParts[1] = make(bar, C::BottomBarChildren[1]);
  Button(make, c->bottomBarParts[0], C::HomeButtonChild, bar, C::kReturnToMainUI);
  Button(make, c->bottomBarParts[0], C::StagesButtonChild, bar, C::kLoadMainToPveSceneList);
  Button(make, c->bottomBarParts[0], C::PvpButtonChild, bar, C::kOnPVPWindow);
  Button(make, c->bottomBarParts[1], C::ShopButtonChild, bar, C::kOnShopWindow);
  Button(make, c->bottomBarParts[1], C::FriendButtonChild, bar, C::kOnFriendWindow);
  Button(make, c->bottomBarParts[1], C::HelpButtonChild, bar, C::kOnHelpWindow);
}

void BuildMainWindow(eng::PrefabBuilder& b) {
  using T = TeamController;
  const Maker make = [&b](const eng::Ref<eng::GameObject>& parent, std::string_view name) {
    return b.Child(parent, std::string(name));
  };
  const auto root = b.Root(std::string(WorldPrefabs::MainWindowName));
  auto c = root->AddComponent<TeamController>();
  for (size_t i = 0; i < c->teamSlots.size(); ++i) {
    auto slot =
        Button(make, root, T::SlotChildren[i], root, i == 0 ? T::kLoadSelectHeaderWindow : T::kLoadSelectMemberWindow);
    auto content = make(slot, T::SlotContentChild);
    Labelled(make, content, T::SlotLevelChild);
    make(content, T::SlotBodyChild)->AddComponent<UITexture>();
    make(content, T::SlotFrameChild)->AddComponent<UISprite>();
    c->teamSlots[i] = slot;
  }
  c->taskBadge = make(root, T::TaskBadgeChild);
  Labelled(make, c->taskBadge, T::BadgeCountChild);
  c->mailBadge = make(root, T::MailBadgeChild);
  Labelled(make, c->mailBadge, T::BadgeCountChild);
  c->costLabel = Labelled(make, root, T::CostLabelChild)->GetComponent<UILabel>();
  c->powerLabel = Labelled(make, root, T::PowerLabelChild)->GetComponent<UILabel>();
  Button(make, root, T::MailButtonChild, root, T::kOnMailWindow);
  Button(make, root, T::EvolutionButtonChild, root, T::konEvolutionWindow);
  Button(make, root, T::HeroButtonChild, root, T::konHeroWindow);
  Button(make, root, T::TaskButtonChild, root, T::kOnTaskInfoWindow);
  Button(make, root, T::StrengthenButtonChild, root, T::kOnCardStrengthenWindow);
  Button(make, root, T::UpdateButtonChild, root, T::konUpdateWindow);
  Button(make, root, T::GiftButtonChild, root, T::kOnGetGift);
  Button(make, root, T::ShopButtonChild, root, T::kOnShopClick);
}

Maker MakerOf(eng::PrefabBuilder& b) {
  return [&b](const eng::Ref<eng::GameObject>& parent, std::string_view name) {
    return b.Child(parent, std::string(name));
  };
}

eng::Ref<UISprite> Sprite(const Maker& make, const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  return make(parent, name)->AddComponent<UISprite>();
}

// The row both pickers list cards with. The row is the select button (its collider takes the
// tap); the check box only shows the state; the picture has its own collider for the card
// information.
void BuildTeamCardItem(eng::PrefabBuilder& b) {
  using R = TeamListRow;
  const Maker make = MakerOf(b);
  const auto root = b.Root(std::string(R::kPrefabName));
  root->AddComponent<TeamCardItem>();
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  auto button = root->AddComponent<UIImageButton>();
  button->target = Sprite(make, root, "Background");
  button->normalSprite = "team_item_normal";
  button->hoverSprite = "team_item_normal";
  button->pressedSprite = "team_item_pressed";
  button->disabledSprite = "team_item_disabled";
  auto picture = make(root, R::PictureChild);
  picture->AddComponent<eng::BoxCollider>();
  picture->AddComponent<UIDragPanelContents>();
  Sprite(make, picture, R::HeadChild);
  Sprite(make, picture, R::FrameChild);
  Sprite(make, picture, R::Frame2Child);
  for (const auto name : {R::NameChild, R::HpChild, R::LevelChild, R::AttackChild, R::CostChild, R::LeaderSkillChild})
    Labelled(make, root, name);
  Sprite(make, root, R::ElementChild);
  for (const auto star : R::StarChildren) Sprite(make, root, star);
  auto marks = make(root, R::MarkContainerChild);
  Sprite(make, marks, R::MarkChild);
  make(root, R::CheckChild)->AddComponent<UICheckbox>()->startsChecked = false;
  Sprite(make, root, R::FadeChild);
}

// The pickers' shared frame: the list panel on the window's root (it takes the pager's
// scroll-back message), its grid, scroll bar and pager.
template <class C>
eng::Ref<C> BuildPicker(eng::PrefabBuilder& b, std::string_view windowName) {
  const Maker make = MakerOf(b);
  const auto root = b.Root(std::string(windowName));
  auto panel = root->AddComponent<UIDraggablePanel>();
  auto c = root->AddComponent<C>();
  c->dragPanel = panel;
  c->grid = make(root, C::GridChild);
  c->grid->template AddComponent<UIGrid>();
  c->scrollBar = make(root, C::ScrollBarChild)->template AddComponent<UIScrollBar>();
  panel->verticalScrollBar = c->scrollBar;
  c->bagCountLabel = Labelled(make, root, C::BagCountLabelChild)->template GetComponent<UILabel>();
  auto page = root->AddComponent<BagItemsPage>();
  page->itemsRoot = c->grid;
  page->dragPanelObject = root;
  return c;
}

void BuildSelectHeaderWindow(eng::PrefabBuilder& b) {
  using C = SelectTeamHeaderController;
  BuildPicker<C>(b, WorldPrefabs::SelectHeaderWindowName);
  Button(MakerOf(b), b.root(), C::BackButtonChild, b.root(), C::kReturnToMainUI);
}

void BuildSelectMemberWindow(eng::PrefabBuilder& b) {
  using C = SelectTeamMemberController;
  const Maker make = MakerOf(b);
  auto c = BuildPicker<C>(b, WorldPrefabs::SelectMemberWindowName);
  c->costLabel = Labelled(make, b.root(), C::CostLabelChild)->GetComponent<UILabel>();
  c->memberCountLabel = Labelled(make, b.root(), C::MemberCountLabelChild)->GetComponent<UILabel>();
  Button(make, b.root(), C::ConfirmButtonChild, b.root(), C::kChangeMember);
  Button(make, b.root(), C::CancelButtonChild, b.root(), C::kResetTeam);
}

}  // namespace

void WorldPrefabs::BuildMainBar(const eng::Ref<eng::GameObject>& bar) {
  BuildBar(
      [](const eng::Ref<eng::GameObject>& parent, std::string_view name) {
        auto go = eng::GameObject::Create(std::string(name));
        go->transform()->SetParent(parent->transform(), false);
        return go;
      },
      bar);
}

void WorldPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(MainWindowName), BuildMainWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(SelectHeaderWindowName), BuildSelectHeaderWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(SelectMemberWindowName), BuildSelectMemberWindow);
  eng::Prefabs::Override(std::string(ResourceManager::WidgetFolder) + std::string(TeamListRow::kPrefabName),
                         BuildTeamCardItem);
}
