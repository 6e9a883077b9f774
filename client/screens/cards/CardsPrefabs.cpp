#include "screens/cards/CardsPrefabs.h"

#include <string>

#include "core/BagItemsPage.h"
#include "core/MainUILogic.h"
#include "core/ResourceManager.h"
#include "core/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/PrefabBuilder.h"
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

std::string WindowPath(Index index) { return WindowPrefabs::PathOf(MainUILogic::ChildIndexName(index)); }
std::string WidgetPath(std::string_view name) { return std::string(ResourceManager::WidgetFolder) + std::string(name); }

eng::Ref<eng::GameObject> Make(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  return b.Child(parent, std::string(name));
}

eng::Ref<UILabel> Label(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  return Make(b, parent, name)->AddComponent<UILabel>();
}

eng::Ref<UISprite> Sprite(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  return Make(b, parent, name)->AddComponent<UISprite>();
}

eng::Ref<eng::GameObject> Button(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, std::string_view name,
                                 const eng::Ref<eng::GameObject>& target, std::string_view message) {
  auto button = Make(b, parent, name);
  button->AddComponent<eng::BoxCollider>();
  button->AddComponent<UISprite>();
  auto click = button->AddComponent<UIButtonMessage>();
  click->target = target;
  click->functionName = std::string(message);
  return button;
}

// A button that greys out: an image button over a child sprite.
eng::Ref<eng::GameObject> ImageButton(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent,
                                      std::string_view name, const eng::Ref<eng::GameObject>& target,
                                      std::string_view message) {
  auto button = Make(b, parent, name);
  button->AddComponent<eng::BoxCollider>();
  auto sprite = Sprite(b, button, CardSellController::SellButtonSpriteChild);
  auto image = button->AddComponent<UIImageButton>();
  image->target = sprite;
  auto click = button->AddComponent<UIButtonMessage>();
  click->target = target;
  click->functionName = std::string(message);
  return button;
}

// A card row: frames, name, numbers, stars, element, head; touchable and dragging its list.
eng::Ref<eng::GameObject> CardRowRoot(eng::PrefabBuilder& b, std::string_view name) {
  auto root = b.Root(std::string(name));
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  root->AddComponent<ListItem>();
  Sprite(b, root, H::FrameChild);
  Sprite(b, root, H::Frame2Child);
  for (const auto label : {H::NameChild, H::HpChild, H::AttackChild, H::LevelChild}) Label(b, root, label);
  auto stars = Make(b, root, H::StarsChild);
  for (const auto star : H::StarChildren) Sprite(b, stars, star);
  Sprite(b, root, H::ElementChild);
  Sprite(b, root, H::HeadChild);
  return root;
}

void BuildHeroItem(eng::PrefabBuilder& b) {
  auto root = CardRowRoot(b, H::kItemPrefabName);
  Sprite(b, root, H::ProtectedChild)->gameObject()->SetActive(false);
  Label(b, root, H::TeamChild);
}

void BuildSellItem(eng::PrefabBuilder& b) {
  using S = CardSellController;
  auto root = CardRowRoot(b, S::kItemPrefabName);
  Label(b, root, S::PriceChild);
  Sprite(b, root, S::MarkedChild)->gameObject()->SetActive(false);
  auto info = Make(b, root, S::InfoChild);
  auto button = Sprite(b, info, S::InfoButtonChild)->gameObject();
  button->AddComponent<eng::BoxCollider>();
}

struct ListParts {
  eng::Ref<eng::GameObject> grid;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIDraggablePanel> panel;
};

// The scroll panel with its grid and bar, and the pager on the window's root.
ListParts PagedList(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& root) {
  ListParts parts;
  auto panelGo = Make(b, root, H::PanelChild);
  parts.panel = panelGo->AddComponent<UIDraggablePanel>();
  panelGo->AddComponent<CardListPanel>();
  parts.grid = Make(b, panelGo, H::GridChild);
  parts.grid->AddComponent<UIGrid>();
  parts.scrollBar = Make(b, root, H::ScrollBarChild)->AddComponent<UIScrollBar>();
  parts.panel->verticalScrollBar = parts.scrollBar;
  auto page = root->AddComponent<BagItemsPage>();
  page->itemsRoot = parts.grid;
  page->dragPanelObject = panelGo;
  return parts;
}

void BuildHeroes(eng::PrefabBuilder& b) {
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::Hero)));
  const ListParts list = PagedList(b, root);
  auto c = root->AddComponent<HeroesController>();
  c->itemGrid = list.grid;
  c->scrollBar = list.scrollBar;
  c->dragPanel = list.panel;
  Button(b, root, H::BackButtonChild, root, H::kReturnToMainUI);
  Button(b, root, H::SellButtonChild, root, H::kOnCardSellWindow);
}

void BuildSell(eng::PrefabBuilder& b) {
  using S = CardSellController;
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::CardSell)));
  const ListParts list = PagedList(b, root);
  auto c = root->AddComponent<CardSellController>();
  c->itemGrid = list.grid;
  c->scrollBar = list.scrollBar;
  c->dragPanel = list.panel;
  c->countLabel = Label(b, root, S::CountLabelChild);
  c->moneyLabel = Label(b, root, S::MoneyLabelChild);
  c->sellButton = ImageButton(b, root, S::SellButtonChild, root, S::kShowConfirmBox);
  Button(b, root, S::BackButtonChild, root, S::kBackToPreviousWindow);
}

void BuildCardInfo(eng::PrefabBuilder& b) {
  using C = CardInfoController;
  auto root = b.Root(std::string(C::kPrefabName));
  auto c = root->AddComponent<CardInfoController>();
  c->bodyTexture = Make(b, root, C::BodyChild)->AddComponent<UITexture>();
  c->elementSprite = Sprite(b, root, C::ElementChild);
  c->frameSprite = Sprite(b, root, C::FrameChild);
  c->starRow = Make(b, root, C::StarsChild);
  for (int i = 1; i <= 7; ++i) Sprite(b, c->starRow, std::string(C::kStarPrefix) + std::to_string(i));
  c->protectIcon = Sprite(b, root, C::ProtectIconChild);
  for (size_t i = 0; i < c->roundIndicators.size(); ++i)
    c->roundIndicators[i] = Sprite(b, root, C::RoundChildren[i])->gameObject();
  c->nameLabel = Label(b, root, C::NameChild);
  c->levelLabel = Label(b, root, C::LevelChild);
  c->leaderLabel = Label(b, root, C::LeaderChild);
  c->hpBaseLabel = Label(b, root, C::HpBaseChild);
  c->hpAddLabel = Label(b, root, C::HpAddChild);
  c->attackBaseLabel = Label(b, root, C::AttackBaseChild);
  c->attackAddLabel = Label(b, root, C::AttackAddChild);
  c->evolveLabel = Label(b, root, C::EvolveChild);
  c->dropLabel = Label(b, root, C::DropChild);
  c->skillExtraLabel = Label(b, root, C::SkillExtraChild);
  c->volNameLabel = Label(b, root, C::VolNameChild);
  c->volDescLabel = Label(b, root, C::VolDescChild);
  c->commNameLabel = Label(b, root, C::CommNameChild);
  c->commDescLabel = Label(b, root, C::CommDescChild);
  c->leaderNameLabel = Label(b, root, C::LeaderNameChild);
  c->leaderDescLabel = Label(b, root, C::LeaderDescChild);
  c->combNameLabel = Label(b, root, C::CombNameChild);
  c->combDescLabel = Label(b, root, C::CombDescChild);
  Button(b, root, C::ProtectButtonChild, root, C::kProtectCard);
  Button(b, root, C::CloseButtonChild, root, C::kBackToPreviousWindow);
}

void BuildHeroInfoPage(eng::PrefabBuilder& b) {
  using C = HeroInfoController;
  auto root = b.Root(std::string(C::kPagePrefabName));
  root->AddComponent<eng::BoxCollider>();
  auto item = root->AddComponent<HeroInfoItem>();
  for (size_t i = 0; i < item->slots.size(); ++i) {
    auto slot = Make(b, root, "Slot" + std::to_string(i + 1));
    slot->AddComponent<eng::BoxCollider>();
    Sprite(b, slot, C::HeadChild);
    Sprite(b, slot, C::MarkerChild)->gameObject()->SetActive(false);
    item->slots[i] = slot;
  }
}

void BuildHeroInfo(eng::PrefabBuilder& b) {
  using C = HeroInfoController;
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::HeroInfo)));
  auto c = root->AddComponent<HeroInfoController>();
  c->pageGrid = Make(b, root, C::PageGridChild);
  c->pageGrid->AddComponent<UIGrid>();
  c->pageCountLabel = Label(b, root, C::PageCountLabelChild);
  c->pageLabel = Label(b, root, C::PageLabelChild);
  Button(b, root, C::BackButtonChild, root, C::kReturnToMainUI);
}

void BuildHeroInfoDetail(eng::PrefabBuilder& b) {
  using C = HeroInfoDetailController;
  auto root = b.Root(std::string(MainUILogic::ChildIndexName(Index::HeroInfoDetail)));
  auto c = root->AddComponent<HeroInfoDetailController>();
  c->battlePanel = Make(b, root, C::BattlePanelChild);
  ImageButton(b, c->battlePanel, C::PrevButtonChild, root, C::kFrontHero);
  ImageButton(b, c->battlePanel, C::NextButtonChild, root, C::kNextHero);
  Button(b, c->battlePanel, C::ContinueButtonChild, root, C::kToAddFriendWindow);
  c->handbookPanel = Make(b, root, C::HandbookPanelChild);
  Button(b, c->handbookPanel, C::BackButtonChild, root, C::kBackToPreviousWindow);
  c->counterPanel = Make(b, root, C::CounterPanelChild);
  Label(b, c->counterPanel, C::PositionLabelChild);
  Label(b, c->counterPanel, C::CountLabelChild);
  c->bodyTexture = Make(b, root, C::BodyChild)->AddComponent<UITexture>();
  c->elementSprite = Sprite(b, root, C::ElementChild);
  c->nameLabel = Label(b, root, C::NameChild);
  c->leaderLabel = Label(b, root, C::LeaderChild);
  c->hpLabel = Label(b, root, C::HpChild);
  c->attackLabel = Label(b, root, C::AttackChild);
  c->evolveLabel = Label(b, root, C::EvolveChild);
  c->dropLabel = Label(b, root, C::DropChild);
  for (size_t i = 0; i < c->skillNameLabels.size(); ++i) {
    c->skillNameLabels[i] = Label(b, root, C::SkillNameChildren[i]);
    c->skillDescLabels[i] = Label(b, root, C::SkillDescChildren[i]);
  }
}

}  // namespace

void CardsPrefabs::Register() {
  eng::Prefabs::Override(WindowPath(Index::Hero), BuildHeroes);
  eng::Prefabs::Override(WindowPath(Index::CardSell), BuildSell);
  eng::Prefabs::Override(WindowPath(Index::HeroInfo), BuildHeroInfo);
  eng::Prefabs::Override(WindowPath(Index::HeroInfoDetail), BuildHeroInfoDetail);
  eng::Prefabs::Override(WindowPrefabs::PathOf(CardInfoController::kPrefabName), BuildCardInfo);
  eng::Prefabs::Override(WidgetPath(HeroesController::kItemPrefabName), BuildHeroItem);
  eng::Prefabs::Override(WidgetPath(CardSellController::kItemPrefabName), BuildSellItem);
  eng::Prefabs::Override(WidgetPath(HeroInfoController::kPagePrefabName), BuildHeroInfoPage);
  GrowthPrefabs::Register();
}
