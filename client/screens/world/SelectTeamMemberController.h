#pragma once
#include <array>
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

class MainController;

// The member picker, window 8 of the main scene: every owned card in a paged list (team first),
// toggled in and out of member slots 1 to 4 of Obj_MyselfPlayer::teamCards under the team's
// cost limit. The edit is made on the player model at once and stored on the server only by
// the confirm button; cancel puts back the five slots of the moment the window opened.
// A confirm while a request is in flight waits its turn in the sender; a failed or refused request
// leaves the window open with the edited team.
class SelectTeamMemberController : public eng::Script<SelectTeamMemberController> {
 public:
  using CardPtr = BagItemsPage::CardPtr;

  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view CostLabelChild = "CostLabel";
  static constexpr std::string_view MemberCountLabelChild = "MemberCountLabel";
  static constexpr std::string_view BagCountLabelChild = "BagCountLabel";
  static constexpr std::string_view ConfirmButtonChild = "ConfirmButton";
  static constexpr std::string_view CancelButtonChild = "CancelButton";
  static constexpr std::string_view kChangeMember = "ChangeMember";
  static constexpr std::string_view kResetTeam = "ResetTeam";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kOnResetPanel = BagItemsPage::kResetPanelMessage;
  static constexpr int32_t kConfirmGuideUsage = 14;
  static constexpr int32_t kMaxMembers = 4;
  // Templates the member lessons point at.
  static constexpr int32_t kGuideTemplate = 1190;
  static constexpr std::array<int32_t, 3> kGuide2Templates{1321, 1318, 1052};
  static constexpr char kSeparator = '/';

  std::string itemPrefabName{TeamListRow::kPrefabName};
  eng::Ref<eng::GameObject> grid;
  eng::Ref<eng::GameObject> sceneRoot;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UILabel> costLabel;
  eng::Ref<UILabel> memberCountLabel;
  eng::Ref<MainController> mainController;
  std::array<int64_t, 5> savedTeam{};
  std::vector<CardPtr> shownCards;
  // The player model's owned-card list itself, which the list order sorts in place; set while
  // the window is shown.
  std::vector<CardPtr>* sourceCards = nullptr;
  std::vector<eng::Ref<eng::GameObject>> shownItems;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<UILabel> bagCountLabel;
  eng::Ref<eng::GameObject> guideItem;
  eng::Ref<eng::GameObject> guideItem2;
  int32_t totalCost = 0;
  int32_t costLimit = 0;
  int32_t memberCount = 0;

  static void Messages(eng::MessageTable<SelectTeamMemberController>& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FreashScroll();
  std::vector<CardPtr> CalculateShowItems();
  void ShowCardItem(CardPtr card);
  void OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode mode);
  void resetItems();
  static int32_t CompareTo(const Games::LogicObject::UserCardItem& a, const Games::LogicObject::UserCardItem& b);
  void SetMemberItem(const eng::Ref<eng::GameObject>& item, const Games::LogicObject::UserCardItem& card, bool fits);
  void SelectMember(eng::Ref<eng::GameObject> item);
  void SelectMem(int64_t id);
  void DontSelect(int64_t id);
  void FreashTeamUI();
  void cardInfo(eng::Ref<eng::GameObject> picture);
  void ChangeMember();
  void ChangeMemberDone(bool ok);
  void recFinishStep(bool ok);
  void ResetTeam();
  // The list scrolled back to its start (BagItemsPage's message to the panel object).
  void OnResetPanel();
  // The list drawn again from its first page (MainUILogic::kRedrawCardList).
  void RedrawCardList();
  static int32_t GetMaxStart(int32_t templateId);
  eng::Ref<eng::GameObject> getGuideItem() const { return guideItem; }
  eng::Ref<eng::GameObject> getGuideItem2() const { return guideItem2; }
  eng::Ref<eng::GameObject> getGuideConfirmButton() const;
  void SetPanelListEnable(bool on);

 private:
  void FindRoot();
  void ShowCounts();
  void ReturnToMain();
  void SetClickable(const eng::Ref<eng::GameObject>& item, bool clickable);
};
