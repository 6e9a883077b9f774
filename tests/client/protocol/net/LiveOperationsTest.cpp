// The sender's operations against the local game server over loopback: each request goes out as
// the client sends it, and after its callback the model holds what the server now says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GameServer.h"
#include "NetTestSupport.h"
#include "core/roots/MainUILogic.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/PVPPlayerInfo.h"
#include "player/PurchaseInfo.h"
#include "player/UserFriend.h"
#include "player/UserTask.h"
#include "player/login/AccountManager.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

using namespace card_net;
using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {

constexpr int32_t kDiamondDraw = 1;
constexpr int32_t kLevelTask = 2;  // Quest row "Reach level 5"

// The server reads its tables from the source tree; without PROJECT_SOURCE_DIR the path is
// relative to the working directory, "./resources/tables".
ServerOptions LiveOptions() {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  ServerOptions options;
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

Obj_MyselfPlayer& Me() { return *Obj_MyselfPlayer::GetMe(); }

// Null when the model's friend list has no entry with this guid.
std::shared_ptr<UserFriend> FriendOf(int64_t guid) {
  for (const auto& user : Me().friendList)
    if (user->guid == guid) return user;
  return nullptr;
}

// Sorted, so that the order of the model's list doesn't matter. The tests compare with {ann, bo}
// as written, which needs Ann's id to be the lower one.
std::vector<int64_t> FriendGuids() {
  std::vector<int64_t> out;
  for (const auto& user : Me().friendList) out.push_back(user->guid);
  std::sort(out.begin(), out.end());
  return out;
}

// Sorted like FriendGuids(); {keep, sellA, sellB} is likewise expected in ascending order, the
// order in which SetUp adds the cards.
std::vector<int64_t> CardGuids() {
  std::vector<int64_t> out;
  for (const auto& card : Me().cardBagList) out.push_back(card->cardGuid);
  std::sort(out.begin(), out.end());
  return out;
}

// The server's side of the comparison with CardGuids(), sorted the same way so that the two can be
// compared directly.
std::vector<int64_t> ServerCardIds(const Player& player) {
  std::vector<int64_t> out;
  for (const auto& card : player.cards) out.push_back(card.id);
  std::sort(out.begin(), out.end());
  return out;
}

// A player past the tutorial at level 10 (so "Reach level 5" can be claimed) with two friends
// and three cards, one in the team; the two friends have teams of their own, so the ranked list offers them.
class LiveOperationsTest : public NetTest {
 protected:
  // The order matters: the friends are stored first because the player's entries need their ids,
  // the player next because Befriend() needs self, and the login last, once the server and the
  // device's key are ready for it.
  void SetUp() override {
    NetTest::SetUp();
    HTTPClientAPI::serverUri = live.BaseUrl() + ::GameServer::GamePath;
    GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;

    ann = Other("Ann", 1001);
    bo = Other("Bo", 1002);
    Player me = live.NewPlayer();
    me.name = "Hero";
    me.level = 10;
    me.money = 5000;
    me.dollar = 500;
    me.power = 10;
    me.finishStep = 900;
    me.friendMax = 20;
    me.bagCapacity = 50;
    keep = me.AddCard(1001);
    sellA = me.AddCard(1002);
    sellB = me.AddCard(1003);
    me.team = {keep};
    // Bo's entry carries a waiting gift and Ann's carries none, so the steps below can collect
    // from Bo and give to Ann.
    me.friends = {{ann, -1, 0, 0}, {bo, -1, GameRules::kFriendGift, 0}};
    self = live.PutPlayer(me);
    Befriend(ann);
    Befriend(bo);

    // The device holds the guest's key, as its first login would have left it.
    AccountManager::KeepGuest(AccountManager::CurrentServer(), self, live.AddDeviceKey(self));
    ASSERT_TRUE(Run([this](auto done) { NetworkSender::Instance().Login(done, std::to_string(self), 0); }));
  }

  // Stores a player whose team is one card made from the leader template, and returns the id the
  // server knows it by.
  int64_t Other(const std::string& name, int32_t leader) {
    Player other = live.NewPlayer();
    other.name = name;
    other.level = 5;
    other.finishStep = 900;
    other.friendMax = 20;
    other.team = {other.AddCard(leader)};
    return live.PutPlayer(other);
  }

  // Adds the link back to the player on the friend's side. It edits a copy and stores it again, so
  // the id must already exist and self must be set.
  void Befriend(int64_t id) {
    Player other = *live.GetPlayer(id);
    other.friends.push_back({self, -1, 0, 0});
    live.PutPlayer(other);
  }

  // A copy of the server's player as it is now; call it again after a request to see what changed.
  Player Server() { return *live.GetPlayer(self); }

  // Sends one request and dispatches its reply; false when no reply came.
  static bool Deliver(const std::function<void()>& send) {
    // The reply is only queued when it arrives; the tick is what applies it to the model and runs
    // the callback, so the model can be checked as soon as this returns.
    send();
    if (!WaitForReplyOrEnd()) return false;
    NetManager::tick();
    return true;
  }
  // As Deliver, with a recording callback; true when it ran once, with true.
  bool Run(const std::function<void(UIListener::OnReceive)>& send) {
    // The list is cleared first, so the comparison covers this request alone: no callback, a false
    // one or a second one all make it fail.
    calls.clear();
    return Deliver([&] { send(Recorder()); }) && calls == std::vector<bool>{true};
  }

  ::GameServer live{LiveOptions()};
  // Ids given out in SetUp: the player, the two friends, then the team's card and the two cards
  // that the sale step sells.
  int64_t self = 0;
  int64_t ann = 0;
  int64_t bo = 0;
  int64_t keep = 0;
  int64_t sellA = 0;
  int64_t sellB = 0;
};

// The steps form one story on one player and must stay in this order: the sale leaves a single
// card for the draw to add to, and the claim needs the task list fetched before it.
TEST_F(LiveOperationsTest, EachOperationLeavesTheServersNewStateInTheModel) {
  auto& sender = NetworkSender::Instance();
  // send starts the operation with the callback it is given; expect runs after the reply has been
  // dispatched and compares the model with the server.
  struct Step {
    const char* name;
    std::function<void(UIListener::OnReceive)> send;
    std::function<void()> expect;
  };
  const Step steps[] = {
      {"friend list", [&](auto done) { sender.getFriendsList(done); },
       [&] {
         EXPECT_EQ(FriendGuids(), (std::vector<int64_t>{ann, bo}));
         EXPECT_EQ(Me().friendNumMax, Server().friendMax);
         ASSERT_TRUE(FriendOf(ann));
         EXPECT_TRUE(FriendOf(ann)->canGivePower);
         EXPECT_EQ(FriendOf(ann)->name, "Ann");
         EXPECT_TRUE(FriendOf(bo)->canGetPower);
       }},
      {"stamina given", [&](auto done) { sender.giveFriendPower(done, ann); },
       [&] {
         EXPECT_FALSE(FriendOf(ann)->canGivePower);
         // Seen from the other side: the gift now waits in Ann's entry for the player.
         EXPECT_EQ(live.GetPlayer(ann)->FindFriend(self)->giftWaiting, GameRules::kFriendGift);
       }},
      {"friend list after giving", [&](auto done) { sender.getFriendsList(done); },
       [&] {
         // The list is fetched anew, so the flag here comes from the server's answer and not just
         // from what the model noted after giving.
         ASSERT_TRUE(FriendOf(ann));
         EXPECT_FALSE(FriendOf(ann)->canGivePower);
       }},
      {"stamina collected", [&](auto done) { sender.getFriendPower(done, bo); },
       [&] {
         EXPECT_EQ(Me().power, Server().power);
         EXPECT_FALSE(FriendOf(bo)->canGetPower);
       }},
      {"friend list after collecting", [&](auto done) { sender.getFriendsList(done); },
       [&] {
         ASSERT_TRUE(FriendOf(bo));
         EXPECT_FALSE(FriendOf(bo)->canGetPower);
       }},
      {"friend removed", [&](auto done) { sender.deleteFriend(done, bo); },
       [&] {
         EXPECT_EQ(FriendGuids(), std::vector<int64_t>{ann});
         EXPECT_EQ(Server().FindFriend(bo), nullptr);
       }},
      {"user data", [&](auto done) { sender.GetUserInfo(done); },
       [&] {
         EXPECT_EQ(CardGuids(), (std::vector<int64_t>{keep, sellA, sellB}));
       }},
      {"two cards sold",
       [&](auto done) {
         // The cards are looked up when the step runs, not when the table is built, so they come
         // from the bag as the user-data step left it.
         sender.sellCard(done, {Me().GetUserCardByGUID(sellA), Me().GetUserCardByGUID(sellB)});
       },
       [&] {
         EXPECT_EQ(CardGuids(), std::vector<int64_t>{keep});
         EXPECT_EQ(ServerCardIds(Server()), std::vector<int64_t>{keep});
         // The player started with 5000, so more than that shows the sale paid, and the next line
         // that both sides agree on the sum.
         EXPECT_GT(Me().money, 5000);
         EXPECT_EQ(Me().money, Server().money);
       }},
      {"task list", [&](auto done) { sender.getTaskList(done); },
       [&] {
         ASSERT_FALSE(Me().taskList.empty());
         EXPECT_EQ(Me().taskList.front()->templetId, kLevelTask);
         // Level 10 already meets the quest's level 5, so the task can be claimed without playing.
         EXPECT_EQ(Me().taskList.front()->state, UserTask::kClaimableState);
         EXPECT_EQ(Me().taskList.size(), Server().tasks.size());
       }},
      {"task claimed", [&](auto done) { sender.sendFinishTask(done, kLevelTask); },
       [&] {
         EXPECT_EQ(Me().dollar, Server().dollar);
         // No earlier step touches the 500 diamonds from SetUp, so a reward of 20, for example,
         // must give exactly 520.
         EXPECT_EQ(Me().dollar, 500 + QvGame::Table::TableManager::GetQuestByID(kLevelTask)->get_RewardDollar());
         EXPECT_EQ(Me().money, Server().money);
         // One copy is kept for the search and the end check, since each Server() call returns a
         // separate player and iterators of two copies can't be compared.
         const Player server = Server();
         const auto task = std::find_if(server.tasks.begin(), server.tasks.end(),
                                        [](const Player::Task& t) { return t.templateId == kLevelTask; });
         ASSERT_NE(task, server.tasks.end());
         EXPECT_EQ(task->state, GameRules::kTaskClaimed);
       }},
      {"task list after the claim", [&](auto done) { sender.getTaskList(done); },
       [&] {
         for (const auto& task : Me().taskList) {
           // The claimed task may be gone from the list; if it is still there, it must be marked
           // claimed.
           if (task->templetId == kLevelTask) {
             EXPECT_EQ(task->state, GameRules::kTaskClaimed);
           }
         }
       }},
      {"draw", [&](auto done) { sender.lotteryCard(done, kDiamondDraw, 1); },
       [&] {
         ASSERT_EQ(Me().lotteryResultIds.size(), 1u);
         EXPECT_EQ(CardGuids(), ServerCardIds(Server()));
         // The sale left only the kept card, so one draw makes two, and the card whose guid is not
         // keep is the drawn one.
         EXPECT_EQ(Me().cardBagList.size(), 2u);
         const auto drawn = std::find_if(Me().cardBagList.begin(), Me().cardBagList.end(),
                                         [&](const auto& card) { return card->cardGuid != keep; });
         ASSERT_NE(drawn, Me().cardBagList.end());
         EXPECT_EQ((*drawn)->templateID, Me().lotteryResultIds.front());
         EXPECT_EQ(Me().dollar, Server().dollar);
       }},
      {"opponent list", [&](auto done) { sender.GetPvPPlayerInfoList(done); },
       [&] {
         ASSERT_TRUE(Me().pvpPlayerInfoList);
         EXPECT_EQ(Me().pvpPlayerInfoList->size(), 3u) << "two opponents and the player's own entry";
         EXPECT_TRUE(Me().GetPvPPlayerInfoByGuid(Me().accountID));
         ASSERT_TRUE(Me().GetPvPPlayerInfoByGuid(ann));
         EXPECT_EQ(Me().GetPvPPlayerInfoByGuid(ann)->name, "Ann");
         // 1001 is the template of the leader card SetUp gave Ann.
         EXPECT_EQ(Me().GetPvPPlayerInfoByGuid(ann)->templateId, 1001);
         EXPECT_EQ(Me().pvpScore, Server().pvpScore);
       }},
      {"product list", [&](auto done) { sender.getPurchase(done); },
       [&] {
         EXPECT_EQ(Me().purchaseInfoList.size(), QvGame::Table::TableManager::GetIap().size());
         for (const auto& product : Me().purchaseInfoList) EXPECT_GT(product->price, 0);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // A failed request ends the test here, as later steps build on it. An ASSERT inside expect
    // leaves only that lambda, so the loop goes on with the next step.
    ASSERT_TRUE(Run(step.send));
    EXPECT_FALSE(NetworkSender::Instance().busy);
    step.expect();
  }
}

// A purchase the server made but answered only after its time-out and a newer request went out:
// its diamonds reach the model, its pop-up goes and its own callback hears it was done; the newer
// request stays the one in flight until its own reply, which runs the newer callback.
TEST_F(LiveOperationsTest, ALatePurchaseIsAppliedAndTheNewerRequestEndsWithItsOwnReply) {
  constexpr int32_t kShop = 20070;
  constexpr int32_t kTasks = 20065;
  constexpr int32_t kBagSlots = 1;
  constexpr int32_t kHeldMs = 60000;  // until the fault is cleared
  // Counts the requests with this id that the server has logged so far.
  const auto sent = [&](int32_t id) {
    const auto requests = live.Requests();
    return std::count_if(requests.begin(), requests.end(), [id](const auto& r) { return r.messageId == id; });
  };
  const auto arrived = [&](int32_t id) { return WaitFor([&] { return sent(id) == 1; }); };
  std::vector<bool> purchase;
  std::vector<size_t> taskCallbacks;
  // Only the first purchase is held back, and clearing the fault below lets its answer go.
  live.SetFault(kShop, Fault::Delay(kHeldMs).Times(1));
  NetworkSender::Instance().buySth([&](bool ok) { purchase.push_back(ok); }, kBagSlots);
  ASSERT_TRUE(arrived(kShop));
  world.RunFor(16.0f);  // the waiting box gives up
  // The sender must be free here, or the task list would queue behind the purchase instead of
  // flying beside it.
  ASSERT_FALSE(NetworkSender::Instance().busy);

  live.SetFault(kTasks, Fault::Delay(kHeldMs).Times(1));
  // Records the size of the task list at the moment of the callback, which shows whether the reply
  // was already in the model by then.
  NetworkSender::Instance().getTaskList([&](bool) { taskCallbacks.push_back(Me().taskList.size()); });
  ASSERT_TRUE(arrived(kTasks));
  // Only the purchase is let go; the task list stays held, so the one pending reply must be the
  // purchase's.
  live.ClearFault(kShop);
  ASSERT_TRUE(WaitFor([] { return NetManager::pendingCount() == 1; }));
  NetManager::tick();
  // The purchase took 50 of the 500 diamonds from SetUp.
  EXPECT_EQ(Me().dollar, 450);
  EXPECT_EQ(Me().dollar, Server().dollar);
  EXPECT_EQ(purchase, std::vector<bool>{true});
  EXPECT_EQ(OpenBoxText(), QvGame::Table::TableManager::GetPopupByID(NetworkSender::kWaitingPopup)->get_Content())
      << "the time-out's pop-up gives way to the waiting box of the request in flight";
  EXPECT_TRUE(taskCallbacks.empty());
  EXPECT_TRUE(NetworkSender::Instance().busy) << "the task list is still in flight";
  calls.clear();
  NetworkSender::Instance().getFriendsList(Recorder());
  // 20032 is the id getFriendsList() sends; it must not reach the server before the task list has
  // ended.
  EXPECT_EQ(sent(20032), 0) << "a third request waits while the second flies";

  live.ClearFault(kTasks);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  ASSERT_FALSE(Server().tasks.empty());
  // The callback ran once and saw the full list, so the reply was applied before it was called.
  EXPECT_EQ(taskCallbacks, std::vector<size_t>{Server().tasks.size()});
  // Still a single entry: the second reply must not run the purchase's callback again.
  EXPECT_EQ(purchase, std::vector<bool>{true});
  // The third went once the second had ended.
  ASSERT_TRUE(arrived(20032));
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_FALSE(NetworkSender::Instance().busy);
}

// The main scene's root with its window holder, as the scene builds it.
class LiveOpenerTest : public LiveOperationsTest {
 protected:
  // The login comes first, through the base. The window holder and main bar are set before the
  // step, so the root's first frame finds them in place.
  void SetUp() override {
    LiveOperationsTest::SetUp();
    MainUILogic::ResetForTests();
    auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
    auto windowRoot = eng::GameObject::Create("Windows");
    windowRoot->transform()->SetParent(root->transform(), false);
    logic = root->AddComponent<MainUILogic>();
    logic->windowRoot = windowRoot;
    logic->mainBar = eng::GameObject::Create("MainBar");
    world.Step();
  }

  eng::Ref<MainUILogic> logic;
};

TEST_F(LiveOpenerTest, FriendsOpenerOpensItsWindowAfterTheServersList) {
  // Checked beforehand, so that the window index below proves a change. Deliver() is used and not
  // Run(), since the opener passes a callback of its own.
  ASSERT_NE(logic->getCurrentWindowIndex(), MainUILogic::ChildIndex::Friend);
  ASSERT_TRUE(Deliver([&] { logic->OnFriendWindow(); }));
  EXPECT_EQ(logic->getCurrentWindowIndex(), MainUILogic::ChildIndex::Friend);
  EXPECT_EQ(FriendGuids(), (std::vector<int64_t>{ann, bo}));
}

TEST_F(LiveOpenerTest, AssistOpenerOpensItsWindowAfterTheServersCandidates) {
  ASSERT_TRUE(Deliver([&] { logic->OnSelectAssistWindow(); }));
  EXPECT_EQ(logic->getCurrentWindowIndex(), MainUILogic::ChildIndex::SelectAssist);
  // The two friends with teams are there to be offered, so an empty list would mean the server's
  // candidates never reached the model.
  EXPECT_FALSE(Me().assistFriendList.empty());
}

}  // namespace
