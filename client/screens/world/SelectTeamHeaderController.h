#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/roots/BagItemsPage.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "screens/world/TeamListRow.h"

// The leader picker, window 7 of the main scene: the owned cards in the member picker's order;
// one tap on a card the cost limit allows makes it the leader (slot 0 of
// Obj_MyselfPlayer::teamCards; the old leader leaves the team, a member leaves its slot) and
// stores the team on the server at once. The window leaves when the reply has been applied; a
// failed or refused request leaves it open with the changed team. Taps while the request is in
// flight are ignored.
class SelectTeamHeaderController : public eng::Script<SelectTeamHeaderController> {
 public:
  using CardPtr = BagItemsPage::CardPtr;

  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view BagCountLabelChild = "BagCountLabel";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kOnResetPanel = BagItemsPage::kResetPanelMessage;
  static constexpr char kSeparator = '/';

  std::string itemPrefabName{TeamListRow::kPrefabName};
  eng::Ref<eng::GameObject> grid;
  eng::Ref<eng::GameObject> sceneRoot;
  eng::Ref<UIScrollBar> scrollBar;
  std::vector<CardPtr> shownCards;
  // The player model's owned-card list itself, which the list order sorts in place; set while
  // the window is shown.
  std::vector<CardPtr>* sourceCards = nullptr;
  std::vector<eng::Ref<eng::GameObject>> shownItems;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<UILabel> bagCountLabel;
  eng::Ref<eng::GameObject> guideItem;
  int32_t totalCost = 0;
  int32_t leaderCost = 0;
  int32_t costLimit = 0;
  int32_t guideItemTaken = 0;

  static void Messages(eng::MessageTable<SelectTeamHeaderController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FreashScroll();
  std::vector<CardPtr> CalculateShowItems();
  static int32_t CompareTo(const Games::LogicObject::UserCardItem& a, const Games::LogicObject::UserCardItem& b);
  void ShowCardItem(CardPtr card);
  void OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode mode);
  void resetItems();
  void SetHeaderItem(const eng::Ref<eng::GameObject>& item, const Games::LogicObject::UserCardItem& card, bool fits);
  void SelectHeader(eng::Ref<eng::GameObject> item);
  void SelectHeaderDone(bool ok);
  void recFinishStep(bool ok);
  void cardInfo(eng::Ref<eng::GameObject> picture);
  void ReturnToMainUI();
  // The list scrolled back to its start (BagItemsPage's message to the panel object).
  void OnResetPanel();
  // The list drawn again from its first page (MainUILogic::kRedrawCardList).
  void RedrawCardList();
  eng::Ref<eng::GameObject> getGuideItem() const { return guideItem; }
  void SetPanelListEnable(bool on);

 private:
  void FindRoot();
  void SendReturn();
};
