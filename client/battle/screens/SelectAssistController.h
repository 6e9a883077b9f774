#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/roots/BagItemsPage.h"
#include "core/roots/FriendItemLook.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Transform.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIScrollBar.h"

class AssistFriend;

// The assist picker, window 27 of the main scene: the candidates of the last assist reply
// (Obj_MyselfPlayer::assistFriendList), more friendship points first, then more card stars,
// equal ones in the reply's order, paged by the window's BagItemsPage. A candidate without a
// card template or a name is not shown. A tap on a candidate makes it curAssistFriend, puts
// its card into the formation (assistIndex) and opens the pre-battle screen; a tap on its
// info button shows its card. Leaving empties the candidate list, so that every opening
// follows a fresh request.
class SelectAssistController : public eng::Script<SelectAssistController> {
 public:
  using AssistPtr = BagItemsPage::AssistPtr;

  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // The candidate item widget and its parts.
  static constexpr std::string_view ItemWidgetName = "AssistItem";
  static constexpr std::string_view ItemNameChild = "Name";
  static constexpr std::string_view ItemFrameChild = FriendItemLook::FrameChild;
  static constexpr std::string_view ItemFrame2Child = FriendItemLook::Frame2Child;
  static constexpr std::string_view ItemRelationChild = "Relation";
  static constexpr std::string_view ItemSkillChild = "Skill";
  static constexpr std::string_view ItemPointsChild = "Points";
  static constexpr std::string_view ItemPlayerLevelChild = "PlayerLevel";
  static constexpr std::string_view ItemCardLevelChild = "CardLevel";
  static constexpr std::string_view ItemHeadChild = FriendItemLook::HeadChild;
  static constexpr std::string_view ItemStarsChild = FriendItemLook::StarsChild;
  static constexpr std::string_view ItemStarPrefix = FriendItemLook::StarPrefix;
  static constexpr int kStarCount = FriendItemLook::kStarCount;
  static constexpr std::string_view ItemElementChild = FriendItemLook::ElementChild;
  static constexpr std::string_view ItemInfoButtonChild = "InfoButton";

  static constexpr std::string_view kBackToPreviousWindow = "backToPreviousWindow";
  static constexpr std::string_view kOnResetPanel = BagItemsPage::kResetPanelMessage;
  static constexpr std::string_view kLoadPveBossList = "LoadPveBossList";
  static constexpr std::string_view kOnBattleBefore = "OnBattleBefore";

  static constexpr std::string_view kFriendText = "Friend";
  static constexpr std::string_view kStrangerText = "Stranger";
  static constexpr float kHeadScale = FriendItemLook::kHeadScale;
  static constexpr float kItemDepth = -1.0f;

  std::string itemWidgetName{ItemWidgetName};
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<eng::GameObject> grid;
  eng::Ref<eng::GameObject> uiRoot;
  // The player model's candidates as the picker opened; both are emptied when it closes.
  std::vector<AssistPtr> candidates;
  eng::Ref<eng::Transform> pagerHost;
  std::vector<eng::Ref<eng::GameObject>> shownItems;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<eng::GameObject> guideItem;
  int32_t guideItemTaken = 0;

  static void Messages(eng::MessageTable<SelectAssistController>& t);

  void Awake() override {}
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FreashScroll();
  std::vector<AssistPtr> CalculateShowItems();
  void ShowCardItem(AssistPtr friendInfo);
  void OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode mode);
  void resetItems();
  // Negative when a goes first: more points, then more stars of the card.
  static int32_t CompareTo(const AssistFriend& a, const AssistFriend& b);
  void updateBattleArray(const AssistFriend& friendInfo);
  void SelectCardInfo(eng::Ref<eng::GameObject> button);
  void SelectAssistHero(eng::Ref<eng::GameObject> item);
  void backToPreviousWindow();
  void OnResetPanel();
  eng::Ref<eng::GameObject> getGuideItem() const { return guideItem; }
  void SetPanelListEnable(bool on);

 private:
  AssistPtr FindCandidate(const eng::Ref<eng::GameObject>& named) const;
  void Send(std::string_view message);

  // A candidate was chosen since the picker was last shown: later presses do nothing.
  bool chosen_ = false;
};
