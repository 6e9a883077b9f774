/*
 * Fetches the player's tasks, draws them as a list and claims the finished ones. Each showing
 * sends a list request; its reply orders the player model's list, rebuilds the items and tells the
 * main bar to refresh. A tap goes through FinishTask, which may stop at a stamina pop-up, to
 * SendClaim; a successful reply shows the reward, and that pop-up's yes button starts the fetch
 * again. Between these steps claimedTaskId tells which reward to show and pendingPowerTaskId which
 * claim awaits a yes.
 */
#include "screens/world/TaskController.h"

#include <algorithm>

#include "core/ObjectNames.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MainController.h"
#include "tables/TableManager.h"
#include "tables/TableRows.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;
using TaskPtr = TaskController::TaskPtr;

constexpr int32_t kQuestLogin = 0;
constexpr int32_t kQuestStages = 1;
constexpr int32_t kQuestLevel = 2;
constexpr int32_t kQuestPvp = 3;
constexpr int32_t kQuestStrengthen = 4;
constexpr int32_t kQuestCards = 5;
constexpr int32_t kQuestSpecial = 12;
// Marks an empty reward column in the quest table; 0 is not empty.
constexpr int32_t kNoReward = -1;

bool Claimable(const UserTask& task) { return task.state == UserTask::kClaimableState; }

std::string Goal(std::string_view prefix, int32_t value, std::string_view suffix) {
  return std::string(prefix) + std::to_string(value) + std::string(suffix);
}

}  // namespace

void TaskController::Messages(eng::MessageTable<TaskController>& t) {
  t.On(std::string(kReturnToMainUI), &TaskController::ReturnToMainUI);
}

void TaskController::Start() { sceneRoot = MainUILogic::FindRoot("TaskController"); }

void TaskController::OnEnable() { FetchList(); }

void TaskController::OnDisable() {
  // Puts the list back to its start for the next showing. The tasks field is kept, so later
  // replies do recount the claimable tasks.
  if (scrollBar) scrollBar->SetValue(0.0f);
  DestroyItems();
}

void TaskController::Update() { UiEdits::FreashScroll(scrollBar, dragPanel); }

void TaskController::FetchList() {
  card_net::NetworkSender::Instance().getTaskList([self = eng::Ref<TaskController>(this)](bool ok) {
    // The reply may come after the window is gone, so the ref is tested before use.
    if (self) self->UpdateTaskListDone(ok);
  });
}

void TaskController::UpdateTaskListDone(bool) {
  auto* me = Obj_MyselfPlayer::GetMe();
  // This test must stay ahead of ShowWindows, which fills tasks; after it the first reply would be
  // recounted too. The model's list may still hold null entries here, hence the check in the
  // count.
  if (tasks)
    me->noGetQuest = static_cast<int32_t>(
        std::count_if(me->taskList.begin(), me->taskList.end(), [](const TaskPtr& t) { return t && Claimable(*t); }));
  DestroyItems();
  ShowWindows();
  TellBar();
  // The tutorial moves on only after the drawing, when guideItem already points to the new item of
  // its task.
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_GIFT) GuideGift::get_Instance()->NextStep();
}

// Drops null entries and moves only claimable tasks of three kinds forward. For example, an open
// stages task, a claimable level 5, a claimable cards task and a claimable level 10 become cards,
// level 10, level 5, stages.
void TaskController::OrderTasks(std::vector<TaskPtr>& list) {
  std::vector<TaskPtr> a, b, c, rest;
  for (auto& task : list) {
    if (!task) continue;
    const bool claimable = Claimable(*task);
    if (claimable && task->questType == kQuestLevel)
      a.push_back(std::move(task));
    else if (claimable && task->questType == kQuestSpecial)
      b.push_back(std::move(task));
    else if (claimable && task->questType == kQuestCards)
      c.push_back(std::move(task));
    else
      rest.push_back(std::move(task));
  }
  // Only the -1 result is used, so equal values are not less than each other either way, as the
  // sort requires.
  const auto byValue = [](const TaskPtr& x, const TaskPtr& y) { return CompareTo(*x, *y) < 0; };
  // Each group goes to the front one task at a time, so it ends up from the highest value down.
  list.clear();
  // Groups are sorted upward and appended backward: values 5, 10, 20 go in as 20, 10, 5.
  for (auto* group : {&c, &b, &a}) {
    std::stable_sort(group->begin(), group->end(), byValue);
    list.insert(list.end(), group->rbegin(), group->rend());
  }
  list.insert(list.end(), rest.begin(), rest.end());
}

int32_t TaskController::CompareTo(const UserTask& a, const UserTask& b) { return b.questValue > a.questValue ? -1 : 1; }

// Later tests overwrite earlier ones, so a task giving both diamonds and gold shows the gold
// sprite.
std::optional<std::string_view> TaskController::RewardSprite(const UserTask& task) {
  std::optional<std::string_view> sprite;
  if (task.rewardDollar > 0) sprite = kDiamondSprite;
  if (task.rewardPower > 0) sprite = kPowerSprite;
  if (task.rewardGold > 0) sprite = kGoldSprite;
  if (task.rewardId > 0) sprite = kItemSprite;
  return sprite;
}

// Level kind with value 20 gives "Reach player level 20."; a kind without a case, such as 12,
// gives an empty text.
std::string TaskController::GetTaskContent(const UserTask& task) {
  switch (task.questType) {
    case kQuestLogin: return std::string(kLoginGoal);
    case kQuestStages: return Goal(kStagesPrefix, task.questValue, kStagesSuffix);
    case kQuestLevel: return Goal(kLevelPrefix, task.questValue, kLevelSuffix);
    case kQuestPvp: return Goal(kPvpPrefix, task.questValue, kTimesSuffix);
    case kQuestStrengthen: return Goal(kStrengthenPrefix, task.questValue, kTimesSuffix);
    case kQuestCards: return std::string(kCardsGoal);
    default: return {};
  }
}

// Counted kinds show progress over goal: process 3 of questValue 10 reads "3/10".
std::string TaskController::ProgressText(const UserTask& task) {
  if (task.questType == kQuestCards || task.questType == kQuestSpecial)
    return std::string(Claimable(task) ? kDoneProgress : kOpenProgress);
  return std::to_string(task.process) + kSeparator + std::to_string(task.questValue);
}

// The first filled column wins, so gold hides any other reward. The test is against -1, not above
// 0 as in RewardSprite, so a gold column of 0 still picks the gold pop-up.
std::optional<TaskController::RewardBox> TaskController::RewardBoxOf(const QvGame::Table::Tab_Quest& quest) {
  if (quest.get_RewardGold() != kNoReward) return RewardBox{kGoldPopup, {std::to_string(quest.get_RewardGold())}};
  if (quest.get_RewardDollar() != kNoReward)
    return RewardBox{kDiamondPopup, {std::to_string(quest.get_RewardDollar())}};
  if (quest.get_RewardPower() != kNoReward) return RewardBox{kPowerPopup, {}};
  const int32_t attack = quest.get_AttitemNUM();
  const int32_t hp = quest.get_HpitemNUM();
  if (attack == kNoReward && hp == kNoReward) return std::nullopt;
  // With both item kinds present the attack count is the first argument: 2 attack and 3 hp items
  // give "2", "3", while -1 and 3 give the hp pop-up with "3".
  if (attack <= 0 && hp > 0) return RewardBox{kHpItemsPopup, {std::to_string(hp)}};
  if (attack > 0 && hp <= 0) return RewardBox{kAttackItemsPopup, {std::to_string(attack)}};
  return RewardBox{kItemsPopup, {std::to_string(attack), std::to_string(hp)}};
}

void TaskController::ShowWindows() {
  // A reference, so the model's own list is reordered. OrderTasks has also removed the null
  // entries, which lets the loop below dereference each task unchecked.
  auto& list = Obj_MyselfPlayer::GetMe()->taskList;
  OrderTasks(list);
  tasks = list;
  guideItem = {};
  for (const auto& task : *tasks) ShowItem(*task);
  UiEdits::Reposition(grid);
}

void TaskController::ShowItem(const UserTask& task) {
  auto item = ResourceManager::get_Instance()->loadWidget(itemPrefabName);
  if (!item) return;
  item->transform()->SetParent(grid ? grid->transform() : eng::Ref<eng::Transform>(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, kItemZ});
  item->transform()->SetLocalScale(eng::Vector3::one());
  // FinishTask reads the task id back from this name, so it must stay the plain number.
  item->SetName(std::to_string(task.templetId));
  items.push_back(item);
  // Unclaimable items get the handler as well; FinishTask ignores taps on them.
  UIEventListener::Get(item)->onClick += eng::Bind(this, &TaskController::FinishTask);
  if (const auto sprite = RewardSprite(task)) UiEdits::SetSprite(item, RewardChild, std::string(*sprite));
  UiEdits::SetText(item, NameChild, task.name);
  UiEdits::SetText(item, ContentChild, GetTaskContent(task));
  UiEdits::SetText(item, ProgressChild, ProgressText(task));
  const bool claimable = Claimable(task);
  if (!claimable)
    if (auto button = item->GetComponent<UIImageButton>()) eng::Object::Destroy(button);
  UiEdits::SetShown(item, ClaimChild, claimable);
  UiEdits::SetShown(item, DoingChild, !claimable);
  if (task.templetId == kGuideTaskId) guideItem = item;
}

void TaskController::DestroyItems() {
  for (auto& item : items)
    if (item) eng::Object::Destroy(item);
  items.clear();
  guideItem = {};
}

void TaskController::FinishTask(eng::Ref<eng::GameObject> item) {
  const auto id = ObjectNames::IdOf(item);
  if (!id) return;
  if (!tasks) return;
  // The records are shared with the player model, so the state is tested again at the tap and not
  // taken from what was drawn.
  const auto at = std::find_if(tasks->begin(), tasks->end(),
                               [&](const TaskPtr& t) { return t && t->templetId == *id && Claimable(*t); });
  if (at == tasks->end()) return;
  auto* me = Obj_MyselfPlayer::GetMe();
  const int32_t templetId = (*at)->templetId;
  claimedTaskId = templetId;
  const auto* quest = TableManager::GetQuestByID(templetId);
  // Only a stamina reward needs the checks below; other rewards, and tasks without a quest row,
  // are claimed at once.
  if (quest != nullptr && quest->get_RewardPower() > 0) {
    const auto* level = TableManager::GetIdexperienceByID(me->level);
    if (level == nullptr)
      eng::Debug::LogError("TaskController: no Idexperience row for level " + std::to_string(me->level) +
                           "; the stamina cap of task " + std::to_string(templetId) + " is not checked");
    // With a cap of 50, stamina 50 is refused here, 30 asks for confirmation below and 0 sends the
    // claim directly. Without a level row only this test is skipped.
    if (level != nullptr && me->power == level->get_IDPhysicalValue()) {
      BoxManager::showMessageByID(kPowerFullPopup);
      return;
    }
    if (me->power > 0) {
      BoxManager::showMessageByID(kPowerConfirmPopup);
      // The yes handler receives just the button, so the task id waits here for SureToGetPower.
      pendingPowerTaskId = templetId;
      if (auto yes = BoxManager::getYesButton())
        UIEventListener::Get(yes)->onClick += eng::Bind(this, &TaskController::SureToGetPower);
      return;
    }
  }
  SendClaim(templetId);
}

void TaskController::SureToGetPower(eng::Ref<eng::GameObject>) {
  if (pendingPowerTaskId == kNoTask) return;
  SendClaim(pendingPowerTaskId);
  // Cleared after sending, so a second click on yes does not send the claim again.
  pendingPowerTaskId = kNoTask;
}

void TaskController::SendClaim(int32_t templetId) {
  // A claim that waited its turn has a task of its own: the reply answers the task it was sent for.
  card_net::NetworkSender::Instance().sendFinishTask(
      [self = eng::Ref<TaskController>(this), templetId](bool ok) {
        if (!self) return;
        // If task 1002 is tapped while 1001 is in flight, claimedTaskId is 1002 when the first
        // reply arrives; this sets it back to 1001 so that the right reward shows.
        self->claimedTaskId = templetId;
        self->UpdateTaskList(ok);
      },
      templetId);
}

// The list is not redrawn here: the claimed item stays as it was until the reward pop-up's yes
// fetches anew.
void TaskController::UpdateTaskList(bool ok) {
  if (!ok) return;
  AudioManager::get_Instance()->PlayEffectSound(SoundResource::ToString(SoundResource::ItemDrop));
  TellBar();
  ShowMessageBox(true);
}

void TaskController::ShowMessageBox(bool ok) {
  if (!ok) return;
  const auto* quest = TableManager::GetQuestByID(claimedTaskId);
  const auto box = quest != nullptr ? RewardBoxOf(*quest) : std::nullopt;
  if (!box) return;
  if (box->args.empty())
    BoxManager::showMessageByID(box->popup);
  else if (box->args.size() == 1)
    BoxManager::showMessageByID(box->popup, box->args[0]);
  else
    BoxManager::showMessageByID(box->popup, box->args[0], box->args[1]);
  // The button belongs to the pop-up just shown, so it is asked for only after showMessageByID.
  if (auto yes = BoxManager::getYesButton())
    UIEventListener::Get(yes)->onClick += eng::Bind(this, &TaskController::GetTaskList);
}

void TaskController::GetTaskList(eng::Ref<eng::GameObject>) { FetchList(); }

void TaskController::ReturnToMainUI() {
  if (sceneRoot) sceneRoot->SendMessage(MainUILogic::kReturnToMainUI);
}

void TaskController::SetPanelListEnable(bool enable) {
  if (dragPanel) dragPanel->SetEnabled(enable);
}

void TaskController::TellBar() const {
  // Without a main window nothing is sent, and a window that does not handle the message raises no
  // error.
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(MainController::kUpdateUserInfo, {}, eng::SendMessageOptions::DontRequireReceiver);
}
