/*
 * Checks how the task window orders, labels and pays out tasks. The first tests call the
 * controller's static rules on tasks built by hand, with no scene or server. The others log a
 * player in to a local game server, open the window and tap its items. A claim runs from the tap
 * to a request, the reply and a reward box, whose yes button fetches the list again and redraws
 * it. The checks compare the window with the server's request log and its stored player, so a test
 * lets the traffic settle after each action before it looks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "core/roots/UiEdits.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/CSFinishTask.h"
#include "screens/world/TaskController.h"
#include "tables/TableManager.h"
#include "tables/TableRows.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;
using Index = MainUILogic::ChildIndex;
using C = TaskController;
namespace msg = kelgame::message;

// Request ids by which the tests pick the list fetches and the claims out of the server's log.
constexpr int32_t kCSTaskList = 20065;
constexpr int32_t kCSFinishTask = 20068;
// A task id that must stay without a row in the Quest table; the player gets such a task to show
// that the window leaves it out.
constexpr int32_t kNoRowTask = 999;

// Sets only the fields the ordering reads; the rest keep their defaults. State 1 is a finished
// task whose reward can be claimed, state 0 an open one.
C::TaskPtr Task(int32_t id, int32_t type, int32_t value, int32_t state) {
  auto task = std::make_shared<UserTask>();
  task->templetId = id;
  task->questType = type;
  task->questValue = value;
  task->state = state;
  return task;
}

std::vector<int32_t> Ids(const std::vector<C::TaskPtr>& tasks) {
  std::vector<int32_t> ids;
  for (const auto& t : tasks) ids.push_back(t->templetId);
  return ids;
}

// Claimable tasks of kind 5 come first, then 12, then 2, each group from its highest value; the
// rest follow in their old order. In the first case task 3 leads as kind 5, then 2 with value 30
// before 1 with value 10, then the open task 4. In the second, task 5 can be claimed but its kind
// does not lead, so it stays behind the open task 1.
TEST(TaskRulesTest, ClaimableKindsFiveTwelveAndTwoLeadEachFromTheHighestValue) {
  struct Case {
    std::vector<C::TaskPtr> tasks;
    std::vector<int32_t> order;
  };
  for (const Case& c : std::vector<Case>{
           // Two level tasks, a cards task and an open stages task.
           {{Task(1, 2, 10, 1), Task(2, 2, 30, 1), Task(3, 5, 1, 1), Task(4, 1, 0, 0)}, {3, 2, 1, 4}},
           // Kind 12 between 5 and 2; open tasks of those kinds keep their places among the rest.
           {{Task(1, 2, 5, 0), Task(2, 12, 1, 1), Task(3, 2, 5, 1), Task(4, 5, 3, 1), Task(5, 1, 1, 1)},
            {4, 2, 3, 1, 5}},
           // Equal values: each group comes out in the reverse of its order.
           {{Task(1, 5, 2, 1), Task(2, 5, 2, 1), Task(3, 5, 1, 1)}, {2, 1, 3}},
           {{}, {}},
       }) {
    // OrderTasks sorts in place, so it works on a copy of the constant case.
    auto tasks = c.tasks;
    C::OrderTasks(tasks);
    EXPECT_EQ(Ids(tasks), c.order);
  }
}

// With several rewards the later kind wins, in the order diamonds, stamina, gold, item. Neither -1
// nor 0 counts as a reward, and a task with nothing to give has no sprite.
TEST(TaskRulesTest, RewardSpriteIsTheLastKindPresent) {
  struct Case {
    int32_t gold, dollar, power, id;
    std::optional<std::string_view> sprite;
  };
  for (const Case& c : std::vector<Case>{
           {-1, -1, -1, -1, std::nullopt},
           {0, 0, 0, 0, std::nullopt},
           {-1, 5, -1, -1, C::kDiamondSprite},
           {-1, 5, 5, -1, C::kPowerSprite},
           {5, 5, 5, -1, C::kGoldSprite},
           {5, 5, 5, 1001, C::kItemSprite},
           {-1, 5, -1, 1001, C::kItemSprite},
       }) {
    UserTask task;
    task.rewardGold = c.gold;
    task.rewardDollar = c.dollar;
    task.rewardPower = c.power;
    task.rewardId = c.id;
    EXPECT_EQ(C::RewardSprite(task), c.sprite) << c.gold << " " << c.dollar << " " << c.power << " " << c.id;
  }
}

// Kinds 5 and 12 show words instead of a count, and only state 1 reads "Done": state 2 is "Not
// yet" again. The other kinds show the count whatever their state. Kinds 6 and 12 have no goal
// text.
TEST(TaskRulesTest, GoalAndProgressTextsByKind) {
  struct Case {
    int32_t type, state;
    std::string goal, progress;
  };
  for (const Case& c : std::vector<Case>{
           {0, 0, "Log in to the game.", "2/7"},
           {1, 0, "Clear 7 stages.", "2/7"},
           {2, 1, "Reach player level 7.", "2/7"},
           {3, 0, "Win ranked fights 7 times.", "2/7"},
           {4, 0, "Strengthen cards 7 times.", "2/7"},
           {5, 1, "Grow your card collection.", "Done"},
           {5, 0, "Grow your card collection.", "Not yet"},
           {12, 1, "", "Done"},
           {12, 2, "", "Not yet"},
           {6, 0, "", "2/7"},
       }) {
    UserTask task;
    task.questType = c.type;
    task.state = c.state;
    // Two different numbers, so that a swap of goal and progress would show as 7/2.
    task.questValue = 7;
    task.process = 2;
    EXPECT_EQ(C::GetTaskContent(task), c.goal) << c.type;
    EXPECT_EQ(C::ProgressText(task), c.progress) << c.type << " " << c.state;
  }
}

// The main scene logged in over loopback as a level-1 player (stamina cap 31) whose tasks are
// set on the server: finished 1 (gold), 2 (diamonds, kind 2), 3 (stamina), 4 (attack items),
// 5 (hit-point items, kind 5), 6 (a card and both items), 7 (stamina, kind 0), 8 (only a card,
// kind 12) and a task without a Quest row; 1009 open.
class TaskControllerTest : public ::testing::Test {
 protected:
  // The tasks are put on the server's player before the login, so the first list the window
  // fetches already holds them. If an ASSERT fails here, googletest skips the test's body.
  void SetUp() override {
    Player me = world.server.NewPlayer();
    me.name = "Tasker";
    me.finishStep = 900;
    me.team = {me.AddCard(1001)};
    for (const int32_t id : {1, 2, 3, 4, 5, 6, 7, 8}) SetTask(me, id, 1);
    SetTask(me, 1009, 0);
    // Finished like the others, so its absence from the window comes from the missing row and not
    // from its state.
    me.tasks.push_back(Player::Task{kNoRowTask, 1, 1});
    self = world.server.PutPlayer(me);
    ASSERT_TRUE(world.LogIn(self));
    Open();
  }
  // Changes the task when the player already has it and adds it otherwise, so an id never appears
  // twice through this helper. insert returns an iterator to the new element, which stays valid
  // even if the vector has moved. Progress is 1 or 0 to match the state.
  static void SetTask(Player& me, int32_t id, int32_t state) {
    auto at = std::find_if(me.tasks.begin(), me.tasks.end(), [&](const Player::Task& t) { return t.templateId == id; });
    if (at == me.tasks.end()) at = me.tasks.insert(me.tasks.end(), Player::Task{id, 0, 0});
    at->progress = state == 1 ? 1 : 0;
    at->state = state;
  }
  // The count is taken before the opening. The wait for a higher one makes sure that the list
  // request has gone out; Settle then covers its reply and the drawing.
  void Open() {
    WorldScreensWorld::MainRoot()->ReturnToMainUI();
    world.Step();
    const size_t before = world.server.Sent(kCSTaskList).size();
    tasks = world.Open<TaskController>(TeamController::kOnTaskInfoWindow, Index::TaskInfo);
    ASSERT_TRUE(tasks);
    ASSERT_TRUE(world.StepUntil([&] { return world.server.Sent(kCSTaskList).size() > before; }));
    ASSERT_TRUE(world.Settle());
  }
  // Items carry their task id as object name. An id that is not drawn gives an empty reference.
  eng::Ref<eng::GameObject> Item(int32_t id) const {
    for (const auto& item : tasks->items)
      if (item && item->name() == std::to_string(id)) return item;
    return {};
  }
  std::vector<int32_t> Drawn() const {
    std::vector<int32_t> ids;
    for (const auto& item : tasks->items) ids.push_back(std::stoi(item->name()));
    return ids;
  }
  std::string Text(int32_t id, std::string_view child) const {
    return WorldScreensWorld::Text(MenuWorld::ChildOf(Item(id), child));
  }
  // Holds the claims of the whole test so far, in order, so later checks either compare the full
  // list or look at its last entry.
  std::vector<int32_t> Claims() const {
    std::vector<int32_t> ids;
    for (const auto& r : world.server.Sent(kCSFinishTask))
      ids.push_back(LocalGameServer::Parsed<msg::CSFinishTask>(r).Templet_id());
    return ids;
  }
  // Taps the task's item and waits for the claim, when one goes out.
  void Claim(int32_t id) {
    // A failed ASSERT ends only this helper, so the tests call it through ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    ASSERT_TRUE(world.Tap(Item(id))) << id;
    ASSERT_TRUE(world.Settle());
  }

  MenuWorld world;
  int64_t self = 0;
  eng::Ref<TaskController> tasks;
};

TEST_F(TaskControllerTest, TheListIsOrderedAndDrawnWithoutTasksLackingARow) {
  // Tasks 5, 8 and 2 lead as kinds 5, 12 and 2. The other finished tasks follow, the open 1009 is
  // last, and 999 is missing.
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{5, 8, 2, 7, 6, 4, 3, 1, 1009}));
  EXPECT_EQ(Text(1, C::NameChild), "Clear your first stage");
  EXPECT_EQ(Text(1, C::ContentChild), "Clear 1 stages.");
  EXPECT_EQ(Text(1, C::ProgressChild), "1/1");
  EXPECT_EQ(Text(1009, C::ProgressChild), "0/5");
  EXPECT_EQ(Text(5, C::ProgressChild), "Done");
  const auto reward = [&](int32_t id) {
    return MenuWorld::ChildOf(Item(id), C::RewardChild)->GetComponent<UISprite>()->spriteName();
  };
  EXPECT_EQ(reward(1), C::kGoldSprite);
  EXPECT_EQ(reward(2), C::kDiamondSprite);
  EXPECT_EQ(reward(7), C::kPowerSprite);
  // Task 6 gives a card as well as items and still shows the item sprite.
  EXPECT_EQ(reward(6), C::kItemSprite);
  // A finished task shows its claim marker and keeps its press look; an open one neither.
  EXPECT_TRUE(MenuWorld::ChildOf(Item(1), C::ClaimChild)->activeSelf());
  EXPECT_FALSE(MenuWorld::ChildOf(Item(1), C::DoingChild)->activeSelf());
  EXPECT_TRUE(Item(1)->GetComponent<UIImageButton>());
  EXPECT_FALSE(MenuWorld::ChildOf(Item(1009), C::ClaimChild)->activeSelf());
  EXPECT_TRUE(MenuWorld::ChildOf(Item(1009), C::DoingChild)->activeSelf());
  // One step runs first, so that a component removed during the drawing has gone from the object.
  world.Step();
  EXPECT_FALSE(Item(1009)->GetComponent<UIImageButton>());
  // With this list the tutorial's item is the open task.
  EXPECT_EQ(tasks->GetGuideItem(), Item(1009));
  // Tapping an open task sends nothing.
  ASSERT_TRUE(world.Tap(Item(1009)));
  world.Step();
  EXPECT_TRUE(Claims().empty());
}

// Runs the claims one after another on the same player, so every case starts from the list the
// previous one left. Task 8 gives only a card and opens no box; with no yes button to tap, the
// list is not fetched again.
TEST_F(TaskControllerTest, AClaimShowsItsRewardAndYesFetchesTheListAgain) {
  struct Case {
    int32_t task;
    std::string popup;  // empty: none, and the list is not fetched again
  };
  for (const Case& c : std::vector<Case>{
           {1, "You received 1000 gold."},
           {2, "You received 20 diamonds."},
           {4, "You received 2 attack items."},
           {5, "You received 3 hit point items."},
           {6, "You received 1 attack items and 1 hit point items."},
           {8, ""},
       }) {
    SCOPED_TRACE(c.task);
    // Taken before the claim, so a list fetched by the claim itself, ahead of the yes, would spoil
    // the exact count below.
    const size_t lists = world.server.Sent(kCSTaskList).size();
    ASSERT_NO_FATAL_FAILURE(Claim(c.task));
    EXPECT_EQ(Claims().back(), c.task);
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.popup);
    if (c.popup.empty()) {
      // The task still shows as claimable until the window is opened again.
      EXPECT_TRUE(MenuWorld::ChildOf(Item(c.task), C::ClaimChild)->activeSelf());
      world.Step();
      EXPECT_EQ(world.server.Sent(kCSTaskList).size(), lists);
      continue;
    }
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    ASSERT_TRUE(world.StepUntil([&] { return world.server.Sent(kCSTaskList).size() == lists + 1; }));
    ASSERT_TRUE(world.Settle());
    // A claimed task stays in the list after the redraw and only loses its marker.
    EXPECT_FALSE(MenuWorld::ChildOf(Item(c.task), C::ClaimChild)->activeSelf());
  }
  // The server paid the items of 4, 5 and 6 and the bar shows the gold and diamonds.
  const Player me = *world.server.GetPlayer(self);
  // The sums of the claims above: task 4 gives 2 and task 6 gives 1 of item 10000, task 5 gives 3
  // and task 6 gives 1 of item 10001. A missing entry would make at() throw.
  EXPECT_EQ(me.items.at(10000), 3);
  EXPECT_EQ(me.items.at(10001), 4);
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->money, me.money);
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Bar()->moneyLabelObject), std::to_string(me.money));
  // Each later list recounts the badge: 3, 7 and 8 (claimed after the last list) were left.
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->noGetQuest, 3);
}

// The client picks one of three ways by its stamina: at the cap of 31 it refuses, at 0 it sends
// the claim at once, and in between it asks first.
TEST_F(TaskControllerTest, AStaminaRewardIsRefusedAtTheCapAndConfirmedAboveZero) {
  // Stamina is changed in the client's model only, so the way taken depends on the client's value
  // and not on the server's.
  auto* me = Obj_MyselfPlayer::GetMe();
  // At the cap of level 1: pop-up 60, nothing sent.
  me->power = 31;
  ASSERT_NO_FATAL_FAILURE(Claim(7));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Your stamina is full; the reward cannot be claimed now.");
  EXPECT_TRUE(Claims().empty());
  // Closes the box without its yes button, so the next tap starts with no box open.
  BoxManager::removeMessage();
  // At 0: sent at once.
  me->power = 0;
  ASSERT_NO_FATAL_FAILURE(Claim(7));
  EXPECT_EQ(Claims(), std::vector<int32_t>{7});
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Your stamina has been refilled.");
  BoxManager::removeMessage();
  // Above 0: asked first; yes sends one claim.
  me->power = 5;
  ASSERT_NO_FATAL_FAILURE(Claim(3));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Your stamina will reach its cap. Claim anyway?");
  // Still only the earlier claim: the tap on task 3 has opened the question and sent nothing.
  EXPECT_EQ(Claims(), std::vector<int32_t>{7});
  // The task's id is kept here between the tap and the yes, which has no other sign of the task it
  // confirms, and is reset once the claim has gone out.
  EXPECT_EQ(tasks->pendingPowerTaskId, 3);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(Claims(), (std::vector<int32_t>{7, 3}));
  EXPECT_EQ(tasks->pendingPowerTaskId, C::kNoTask);
  // The value set by hand must have given way to the one the server holds after paying.
  EXPECT_EQ(me->power, world.server.GetPlayer(self)->power);
}

TEST_F(TaskControllerTest, ARefusedClaimLeavesTheList) {
  // The server answers one claim with error 32 and pays nothing; the fault then ends by itself.
  world.server.SetFault(kCSFinishTask, Fault::Error(32).Times(1));
  world.ExpectLog(eng::LogType::Error, "server error 32");
  const size_t lists = world.server.Sent(kCSTaskList).size();
  ASSERT_NO_FATAL_FAILURE(Claim(1));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This task reward has already been claimed.");
  // A further step gives a list request the chance to go out before the count is found unchanged.
  // The marker stays on, and neither side's gold has moved.
  world.Step();
  EXPECT_EQ(world.server.Sent(kCSTaskList).size(), lists);
  EXPECT_TRUE(MenuWorld::ChildOf(Item(1), C::ClaimChild)->activeSelf());
  EXPECT_EQ(world.server.GetPlayer(self)->money, Obj_MyselfPlayer::GetMe()->money);
}

TEST_F(TaskControllerTest, EachListReplyAdvancesTheGiftLessonAtItsStep) {
  auto lesson = GuideGift::get_Instance();
  // Past the lesson's last sub-step: only the count moves.
  const int32_t base = GuideGift::STEP_5 + 1;
  lesson->subStep = base;
  // Set after the window was opened in SetUp, so that first list did not advance the lesson.
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_GIFT;
  // The claim's reply does not; the list fetched by the pop-up's yes does.
  ASSERT_NO_FATAL_FAILURE(Claim(1));
  EXPECT_EQ(lesson->subStep, base);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(lesson->subStep, base + 1);
  // Fetches the list directly, without a claim or a box: the reply alone advances the lesson.
  tasks->GetTaskList({});
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(lesson->subStep, base + 2);
  // At another tutorial step the same reply leaves the count where it was.
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
  tasks->GetTaskList({});
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(lesson->subStep, base + 2);
}

}  // namespace
