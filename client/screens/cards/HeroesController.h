#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIScrollBar.h"
#include "player/UserCardItem.h"

// The owned-card list, window 3 of the main scene: every owned card a page at a time, the team
// first, each row with its picture, name, numbers, stars, element, protection marker and team
// marker. A tap opens the card detail pop-up; when the pop-up closes the tapped row's marker
// follows the card's protection. It only reads the player model. Every page change and every
// hiding gives the rows back to the list pool; each page build takes them out of it again.
class HeroesController : public eng::Script<HeroesController> {
 public:
  using CardPtr = std::shared_ptr<Games::LogicObject::UserCardItem>;

  // The list row and its children.
  static constexpr std::string_view kItemPrefabName = "HeroListItem";
  static constexpr std::string_view FrameChild = "Frame";
  static constexpr std::string_view Frame2Child = "Frame2";
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view HpChild = "Hp";
  static constexpr std::string_view AttackChild = "Attack";
  static constexpr std::string_view LevelChild = "Level";
  static constexpr std::string_view StarsChild = "Stars";
  static constexpr std::array<std::string_view, 7> StarChildren{"Star1", "Star2", "Star3", "Star4",
                                                                "Star5", "Star6", "Star7"};
  static constexpr std::string_view ElementChild = "Element";
  static constexpr std::string_view HeadChild = "Head";
  static constexpr std::string_view ProtectedChild = "Protected";
  static constexpr std::string_view TeamChild = "Team";
  static constexpr std::string_view kTeamMarker = "TM";
  // The window's children.
  static constexpr std::string_view PanelChild = "Panel";
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view SellButtonChild = "SellButton";
  // The pager's arrows and labels: the page of the pages ("1/2"), and on this window the cards
  // held of the bag's room ("23/180").
  static constexpr std::array<std::string_view, 4> PageArrowChildren{"PrevArrow", "PrevArrowOff", "NextArrow",
                                                                     "NextArrowOff"};
  static constexpr std::string_view PageLabelChild = "PageLabel";
  static constexpr std::string_view BagCountChild = "BagCount";
  // Messages the window's buttons and the detail pop-up send.
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kOnCardSellWindow = "OnCardSellWindow";
  static constexpr std::string_view kChangeProtectedState = "ChangeProtectedState";
  static constexpr float kItemZ = -2.0f;

  eng::Ref<eng::GameObject> itemGrid;
  std::string itemPrefabName{kItemPrefabName};
  eng::Ref<eng::GameObject> mainRoot;
  std::vector<CardPtr> cardList;
  std::vector<eng::Ref<eng::GameObject>> itemObjects;
  eng::Ref<eng::Transform> ownTransform;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIDraggablePanel> dragPanel;

  // The row tapped last, whose marker the closing pop-up refreshes.
  static eng::Ref<eng::GameObject> curItem;

  static void Messages(eng::MessageTable<HeroesController>& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  std::vector<CardPtr> CalculateShowItems();
  static int32_t CompareTo(const CardPtr& a, const CardPtr& b);
  void ShowCardItem(CardPtr card);
  void OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode mode);
  void resetItems();
  void ShowCardInfo(eng::Ref<eng::GameObject> item);
  void ChangeProtectedState();
  void ReturnToMainUI();
  void OnCardSellWindow();
  void FreashScroll();
  // The list drawn again from its first page (MainUILogic::kRedrawCardList).
  void RedrawCardList();
};
