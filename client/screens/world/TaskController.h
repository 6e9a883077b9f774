#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIScrollBar.h"
#include "player/UserTask.h"
#include "screens/world/MailController.h"

namespace QvGame::Table {
class Tab_Quest;
}

// The task list, window 12 of the main scene: the player's tasks with their goal, progress and
// reward kind, fetched on every showing. A finished task is tapped to claim it; a stamina reward
// that would be wasted is refused (full stamina) or confirmed first; the reward's pop-up fetches
// the list again. A refused claim changes nothing here; a tap while a request is in flight waits
// its turn in the sender, and its reply answers its own task. Task 1009 is the tutorial's anchor.
class TaskController : public eng::Script<TaskController> {
 public:
  using TaskPtr = std::shared_ptr<UserTask>;

  static constexpr std::string_view kItemPrefabName = "TaskItem";
  // The window's children.
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // An item's children.
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view ContentChild = "Content";
  static constexpr std::string_view ProgressChild = "Progress";
  static constexpr std::string_view RewardChild = "Reward";
  static constexpr std::string_view ClaimChild = "Claim";
  static constexpr std::string_view DoingChild = "Doing";
  // Messages the window's buttons send.
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";

  // Reward sprites: diamonds, gold and items are the system mails' goods (kinds 2, 1 and 4),
  // stamina has its own.
  static constexpr std::string_view kDiamondSprite = MailController::kDiamondSprite;
  static constexpr std::string_view kPowerSprite = "icon_power";
  static constexpr std::string_view kGoldSprite = MailController::kMoneySprite;
  static constexpr std::string_view kItemSprite = MailController::kItemSprite;

  // Goal texts by QuestType: 0 and 5 fixed, 1 to 4 a prefix, QuestValue and a suffix.
  static constexpr std::string_view kLoginGoal = "Log in to the game.";
  static constexpr std::string_view kCardsGoal = "Grow your card collection.";
  static constexpr std::string_view kStagesPrefix = "Clear ";
  static constexpr std::string_view kStagesSuffix = " stages.";
  static constexpr std::string_view kLevelPrefix = "Reach player level ";
  static constexpr std::string_view kLevelSuffix = ".";
  static constexpr std::string_view kPvpPrefix = "Win ranked fights ";
  static constexpr std::string_view kStrengthenPrefix = "Strengthen cards ";
  static constexpr std::string_view kTimesSuffix = " times.";
  // Progress of the kinds without a count (QuestType 5 and 12).
  static constexpr std::string_view kDoneProgress = "Done";
  static constexpr std::string_view kOpenProgress = "Not yet";
  static constexpr char kSeparator = '/';

  static constexpr int32_t kGuideTaskId = 1009;
  static constexpr int32_t kNoTask = -1;
  static constexpr int32_t kPowerFullPopup = 60;
  static constexpr int32_t kGoldPopup = 61;
  static constexpr int32_t kDiamondPopup = 62;
  static constexpr int32_t kPowerPopup = 63;
  static constexpr int32_t kItemsPopup = 64;
  static constexpr int32_t kAttackItemsPopup = 148;
  static constexpr int32_t kHpItemsPopup = 149;
  static constexpr int32_t kPowerConfirmPopup = 161;
  static constexpr float kItemZ = -1.0f;

  // The pop-up a claimed task's reward shows and its arguments.
  struct RewardBox {
    int32_t popup = 0;
    std::vector<std::string> args;
    bool operator==(const RewardBox&) const = default;
  };

  eng::Ref<eng::GameObject> grid;
  std::string itemPrefabName{kItemPrefabName};
  eng::Ref<eng::GameObject> sceneRoot;
  // The tasks as last drawn: the player model's task list, which the drawing orders in place
  // (the same records). None before the first drawing, so the first reply is not recounted: the
  // model's base data holds the count then.
  std::optional<std::vector<TaskPtr>> tasks;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIDraggablePanel> dragPanel;
  std::vector<eng::Ref<eng::GameObject>> items;
  eng::Ref<eng::GameObject> guideItem;
  int32_t claimedTaskId = 0;
  int32_t pendingPowerTaskId = kNoTask;

  static void Messages(eng::MessageTable<TaskController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void UpdateTaskListDone(bool ok);
  void ShowWindows();
  void DestroyItems();
  void FinishTask(eng::Ref<eng::GameObject> item);
  void SureToGetPower(eng::Ref<eng::GameObject> button);
  void UpdateTaskList(bool ok);
  void ShowMessageBox(bool ok);
  void GetTaskList(eng::Ref<eng::GameObject> button);
  void ReturnToMainUI();
  eng::Ref<eng::GameObject> GetGuideItem() const { return guideItem; }
  void SetPanelListEnable(bool enable);

  // The claimable tasks of kind 5, then 12, then 2, each by QuestValue from the highest (equal
  // values in the reverse of their order), then the others in their order.
  static void OrderTasks(std::vector<TaskPtr>& list);
  // The groups' order: -1 when b's QuestValue is greater than a's, else 1 (never equal).
  static int32_t CompareTo(const UserTask& a, const UserTask& b);
  // The reward sprite, the last kind present winning (diamonds, stamina, gold, item); none when
  // the task rewards none of them.
  static std::optional<std::string_view> RewardSprite(const UserTask& task);
  static std::string GetTaskContent(const UserTask& task);
  static std::string ProgressText(const UserTask& task);
  // The pop-up of the first reward column that is not -1 (gold, diamonds, stamina, the item
  // counts); none for a task rewarding nothing else.
  static std::optional<RewardBox> RewardBoxOf(const QvGame::Table::Tab_Quest& quest);

 private:
  void FetchList();
  void SendClaim(int32_t templetId);
  void TellBar() const;
  void ShowItem(const UserTask& task);
};
