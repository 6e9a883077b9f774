// What each request does on the local game server, against what the sender's table says of it:
// a request that only asks leaves every account as it was, one that changes something changes
// one. Each request goes out as the client's operation builds it and must be answered with its
// own reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameServer.h"
#include "NetTestSupport.h"
#include "PlayerFile.h"
#include "base/AccountRule.h"
#include "engine/PlayerPrefs.h"
#include "player/MailInfo.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/PurchaseInfo.h"
#include "player/UserCardItem.h"
#include "player/UserFriend.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/PacketDistributed.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "tables/CardEvolution.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

using namespace card_net;
using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {

// Accounts() looks at ids 10001 to 10008 and at no others. A request whose effect landed on an
// account past that window would look as if it had changed nothing, so raise the count when the
// test needs more players.
constexpr int32_t kFirstAccount = 10001;
constexpr int32_t kAccounts = 8;  // the guests and the company the server makes, with room
constexpr int32_t kAttackTraining = 0;
constexpr int32_t kBagSlots = 1;
constexpr int32_t kDiamondDrawKind = 1;
constexpr int32_t kLevelQuest = 2;  // Quest row "Reach level 5"
constexpr int32_t kAgree = 1;
constexpr int32_t kFirstRankedGoods = 1;

Obj_MyselfPlayer& Model() { return *Obj_MyselfPlayer::GetMe(); }

// The tables are found under PROJECT_SOURCE_DIR, or under the working directory when that variable
// is unset, so a run by hand without it has to start from the project root.
ServerOptions EffectOptions() {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  ServerOptions options;
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.readyGuest = true;
  options.readyGuestCompany = true;
  options.developerGuests = true;
  return options;
}

class RequestEffectTest : public NetTest {
 protected:
  // The server is a member of the fixture, so it already exists when its address is read here. The
  // address and the guide step live outside the fixture, which is why they are set anew for each
  // test.
  void SetUp() override {
    NetTest::SetUp();
    HTTPClientAPI::serverUri = live.BaseUrl() + ::GameServer::GamePath;
    GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
  }

  // Every account as its file would hold it, but for what a session leaves (the time it was
  // seen, the device a login proves): the player's game.
  std::map<int64_t, std::string> Accounts() {
    // Keyed by account id, so an account that a request creates counts as a change just as an
    // altered one does: the new key alone makes the two maps differ.
    std::map<int64_t, std::string> out;
    for (int64_t id = kFirstAccount; id < kFirstAccount + kAccounts; ++id) {
      std::optional<Player> player = live.GetPlayer(id);
      if (!player) continue;
      // These edits touch the local copy, not the server's player. Left in, the two fields could
      // make a request that only asks look like one that changes something.
      player->lastSeen = 0;
      player->deviceProofs.clear();
      out[id] = PlayerFile::ToText(*player);
    }
    return out;
  }

  // Sends the request, dispatches its reply and checks it against the table: answered with its
  // own reply (the callback ran), the accounts changed exactly when it does not only ask.
  void Check(const char* what, const std::function<void(UIListener::OnReceive)>& send) {
    // A failed ASSERT leaves Check but not the test that called it, so the later requests still
    // run. The trace puts this request's description into each failure message.
    SCOPED_TRACE(what);
    // The snapshot is taken right before sending, so whatever the test itself puts on the server
    // between two checks is not charged to a request.
    const auto before = Accounts();
    calls.clear();
    NetManager::forgetLastRequest();
    send(Recorder());
    // Held in a local so that the table lookup and the messages below speak of this request,
    // whatever else is sent while its reply is dispatched.
    const auto packet = NetworkSender::Instance().last().request.packet;
    ASSERT_TRUE(packet) << "nothing was sent";
    ASSERT_TRUE(WaitForReplyOrEnd());
    NetManager::tick();
    // One successful callback and no more: an empty list means no reply reached the callback,
    // {false} a refusal, and {true, true} a callback run twice.
    ASSERT_EQ(calls, std::vector<bool>{true}) << "the server did not answer with the request's reply";
    const bool asks = NetworkSender::OnlyAsks(*packet);
    // Fails in both directions. A request marked as asking must leave the maps equal (false
    // against false), and one marked as changing must make them differ (true against true).
    EXPECT_EQ(Accounts() != before, !asks) << kelgame::message::MessageIDName(packet->getMessageID())
                                           << (asks ? " is marked as only asking" : " is marked as changing");
    // Reached even when the expectation above failed, but not after a failed ASSERT. A request
    // without a proper answer is therefore also reported by the loop at the end of the test.
    tried.insert(packet->getMessageID());
  }

  // Gives the first card of the template that has no team place (memberID -1) and is not in taken,
  // or null. Two calls with the same arguments and an unchanged bag give the same card, so a
  // caller that needs several must pass the guids it already holds.
  std::shared_ptr<Games::LogicObject::UserCardItem> Spare(int32_t templateId, const std::set<int64_t>& taken = {}) {
    for (const auto& card : Model().cardBagList)
      if (card->templateID == templateId && card->memberID == -1 && !taken.count(card->cardGuid)) return card;
    return nullptr;
  }

  // Searches the client's copy of the mail list, so the list must have been fetched first. Gives
  // the first match, or null.
  std::shared_ptr<MailInfo> Mail(const std::function<bool(const MailInfo&)>& which) {
    for (const auto& mail : Model().mailList)
      if (which(*mail)) return mail;
    return nullptr;
  }

  // The device holds the guest's key, as its first login would have left it.
  void ProveDevice(int64_t guest) {
    AccountManager::KeepGuest(AccountManager::CurrentServer(), guest, live.AddDeviceKey(guest));
  }

  // Gives 0 when the fetched friend list has no such name; the test asserts against 0 before it
  // uses the id.
  int64_t FriendNamed(const std::string& name) {
    for (const auto& user : Model().friendList)
      if (user->name == name) return user->guid;
    return 0;
  }

  ::GameServer live{EffectOptions()};
  // Message ids of the requests that were answered, compared at the end with the sender's table.
  std::set<int32_t> tried;
};

// One long test on purpose of its data: later steps use what earlier replies left in the model and
// on the server, so a check cannot be moved freely. Rook, for example, is searched for before
// being removed, and the letter is read before it is deleted.
TEST_F(RequestEffectTest, WhatTheTableSaysOfEachRequestIsWhatItDoesOnTheServer) {
  auto& sender = NetworkSender::Instance();
  // A fresh player: its creation and the registration of a maker account for it.
  Player fresh = live.NewPlayer();
  // Without name, cards and team the account stands as one not yet created, which leaves the
  // creation request below something to change.
  fresh.name.clear();
  fresh.cards.clear();
  fresh.team.clear();
  const int64_t freshId = live.PutPlayer(fresh);
  // The registration and the maker login share this name and password, so the login depends on the
  // registration having gone through.
  const std::string name = base::AccountRule::Encode("effect_" + std::to_string(freshId));
  const std::string password = base::AccountRule::Encode("secret12");
  ProveDevice(freshId);
  Check("a login", [&](auto done) { sender.Login(done, std::to_string(freshId), 0); });
  Check("the new player", [&](auto done) { sender.createNewUser(done, "Newcomer", 1001); });
  Check("a registration",
        [&](auto done) { sender.VeloLogin(done, VeloForms::kRegisterType, name, password, std::to_string(freshId)); });
  Check("a maker login",
        [&](auto done) { sender.VeloLogin(done, VeloForms::kLoginType, name, password, std::to_string(freshId)); });

  // A ready guest with company: friends, mails, an application, goods; it may give commands.
  calls.clear();
  // Sent without Check because it is setup: the account it lands on is read from the model as
  // self. The list is cleared first, or the entry of the previous check would still be in it.
  sender.Login(Recorder(), "", 0);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  ASSERT_EQ(calls, std::vector<bool>{true});
  const int64_t self = Model().accountID;
  {
    // Stock is written straight to the server's player, between checks, so no request is credited
    // with it.
    Player guest = *live.GetPlayer(self);
    guest.items[GameRules::kAttackItem] = 3;
    live.PutPlayer(guest);
  }
  ProveDevice(self);
  Check("the guest's login again", [&](auto done) { sender.Login(done, std::to_string(self), 0); });
  Check("the user data", [&](auto done) { sender.GetUserInfo(done); });
  Check("the friend list", [&](auto done) { sender.getFriendsList(done); });
  const int64_t willow = FriendNamed("Willow");
  const int64_t rook = FriendNamed("Rook");
  ASSERT_NE(willow, 0);
  ASSERT_NE(rook, 0);
  Check("a search", [&](auto done) { sender.SearchFriendsList(done, rook); });
  Check("the assist candidates", [&](auto done) { sender.askRandomAssistanceList(done); });
  Check("the mail list", [&](auto done) { sender.getMailList(done); });
  Check("the task list", [&](auto done) { sender.getTaskList(done); });
  Check("the ranked list", [&](auto done) { sender.GetPvPPlayerInfoList(done); });
  Check("the ranked shop's score", [&](auto done) { sender.FreshPvPShopInfo(done); });
  Check("the channel's products", [&](auto done) { sender.RequestIAppPayProductList(done); });
  Check("the store's products", [&](auto done) { sender.RequestAppStoreProductList(done); });
  Check("the PP store's products", [&](auto done) { sender.RequestPPProductList(done); });
  Check("the products", [&](auto done) { sender.getPurchase(done); });
  ASSERT_FALSE(Model().purchaseInfoList.empty());
  // A copy, because the orders near the end still need the product after many more replies have
  // been handled.
  const PurchaseInfo product = *Model().purchaseInfoList.front();

  std::vector<int64_t> team(Model().teamCards.begin(), Model().teamCards.end());
  // Empty places are -1 and are dropped before reversing: {5, 7, -1} becomes {7, 5}. At least two
  // members are needed, since reversing a single one would send the same team and change nothing.
  std::erase(team, -1);
  ASSERT_GE(team.size(), 2u);
  std::reverse(team.begin(), team.end());
  Check("a team change", [&](auto done) { sender.sendChangeMember(done, team); });
  Check("the user data after it", [&](auto done) { sender.GetUserInfo(done); });
  // CardUpdate takes no cards as arguments, so the card to feed and its material are set in the
  // model first. Their templates differ, so the two picks cannot be the same card.
  Model().curUpdateCard = Spare(1020);
  Model().updateMaterials = {};
  Model().updateMaterials[0] = Spare(1021);
  ASSERT_TRUE(Model().curUpdateCard && Model().updateMaterials[0]);
  Check("a feed", [&](auto done) { sender.CardUpdate(done); });
  // The guest's spare Iron Recruit at its full level.
  for (const auto& card : Model().cardBagList)
    if (card->templateID == 1001 && card->memberID == -1 && card->level == 20) Model().curEvolutionCard = card;
  ASSERT_TRUE(Model().curEvolutionCard);
  {
    const auto* row = QvGame::Table::TableManager::GetCardByID(1001);
    const auto* materials = row ? QvGame::Table::CardEvolution::EvolveRowOf(*row) : nullptr;
    ASSERT_TRUE(materials);
    std::set<int64_t> taken;
    Model().evolutionMaterials = {};
    // i walks the columns of the table row while slot moves on only for a column in use, so the
    // materials sit without gaps. Columns holding 1002, 0, 1003 would fill slots 0 and 1.
    for (int i = 0, slot = 0; i < QvGame::Table::Tab_Evolve::kCardIDLength; ++i) {
      if (materials->GetCardIDbyIndex(i) < 1) continue;
      const auto card = Spare(materials->GetCardIDbyIndex(i), taken);
      ASSERT_TRUE(card) << "no spare card " << materials->GetCardIDbyIndex(i);
      // Remembered so that a row naming the same template twice gets two different cards.
      taken.insert(card->cardGuid);
      Model().evolutionMaterials[slot++] = card;
    }
  }
  Check("an evolution", [&](auto done) { sender.CardEvolution(done); });
  // The card is picked inside the lambda, when the request is sent, so from the bag as the
  // evolution's reply left it. The sale below does the same.
  Check("a training", [&](auto done) { sender.CardStrengthen(done, Spare(1002), kAttackTraining); });
  Check("a sale", [&](auto done) { sender.sellCard(done, {Spare(1003)}); });
  Check("stamina given", [&](auto done) { sender.giveFriendPower(done, willow); });
  Check("stamina collected", [&](auto done) { sender.getFriendPower(done, willow); });
  // Stored before the check, so that the new account is already in the snapshot and only the
  // friend request itself is measured.
  const int64_t stranger = live.PutPlayer(live.NewPlayer());
  Check("a friend asked", [&](auto done) { sender.ADDFriend(done, stranger); });
  Check("a friend removed", [&](auto done) { sender.deleteFriend(done, rook); });
  // All three mails are picked before the first is touched, and the shared pointers keep them
  // usable while the requests below alter the list.
  const auto letter =
      Mail([&](const MailInfo& m) { return m.friendId == willow && m.type != MailInfo::kFriendRequestType; });
  const auto application = Mail([](const MailInfo& m) { return m.type == MailInfo::kFriendRequestType; });
  const auto goods = Mail([](const MailInfo& m) { return m.type == MailInfo::kSystemMailType; });
  ASSERT_TRUE(letter && application && goods);
  Check("a mail read", [&](auto done) { sender.readMail(done, letter->mailId); });
  Check("a mail deleted", [&](auto done) { sender.deleteMail(done, letter->mailId); });
  Check("a mail sent", [&](auto done) { sender.sendMail(done, willow, "Thank you!"); });
  Check("an application agreed to",
        [&](auto done) { sender.sendFriendApplyResult(done, application->mailId, kAgree); });
  Check("goods taken", [&](auto done) { sender.receiveGoods(done, goods->mailId); });
  Check("a command", [&](auto done) { sender.GMCommand(done, "#money 12345"); });
  Check("a task's reward", [&](auto done) { sender.sendFinishTask(done, kLevelQuest); });
  Check("bag slots bought", [&](auto done) { sender.buySth(done, kBagSlots); });
  Check("a draw", [&](auto done) { sender.lotteryCard(done, kDiamondDrawKind, 1); });
  Check("the free draw", [&](auto done) { sender.freeLotteryOnce(done); });
  Check("a gift code", [&](auto done) { sender.VarifyActiveCode(done, "WELCOME"); });
  Check("a rename", [&](auto done) { sender.sendChangeName(done, "Renamed Hero"); });
  Check("the user data for the fight", [&](auto done) { sender.GetUserInfo(done); });
  // Taken from the server's player, which must have at least one stage; the lowest key is used,
  // and the same stage is then fought and closed.
  const int32_t stage = live.GetPlayer(self)->stages.begin()->first;
  Check("a stage fight", [&](auto done) { sender.AskBattleData(done, 1, stage); });
  Check("the stage closed", [&](auto done) { sender.ClearBattleData(done, stage); });
  Check("a ranked fight", [&](auto done) { sender.AskPVPBattleData(done, willow, "Willow"); });
  Check("ranked goods bought", [&](auto done) { sender.ChoosePvPItem(done, kFirstRankedGoods); });
  // Paid before each check, so that only the verification is counted.
  int order = 0;
  const auto paid = [&] {
    // The counter gives effect-order-1, then 2, then 3, so each of the three verifications has a
    // payment of its own.
    const std::string id = "effect-order-" + std::to_string(++order);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
    // nothing and this one returns the order id.
    EXPECT_TRUE(live.RecordPayment(self, id, product.productId));
    return id;
  };
  const std::string channelOrder = paid();
  Check("the channel's order",
        [&](auto done) { sender.VarifyIAppPayOrder(done, product.goodsId, "wares", channelOrder); });
  const std::string storeOrder = paid();
  Check("the store's order", [&](auto done) {
    sender.VarifyAppstoreOrder(done, product.goodsId, product.productId, "receipt", storeOrder);
  });
  const std::string ppOrder = paid();
  Check("the PP store's order", [&](auto done) {
    sender.VarifyPPPayOrder(done, product.goodsId, product.productId, ppOrder, product.price, "user", 1);
  });
  Check("a tutorial step", [&](auto done) { sender.guideFinishStep(done, GuideManager::GUIDE_COPY1_1_END); });
  Check("a binding", [&](auto done) {
    sender.BindVeloAccount(done, VeloForms::kBindType, base::AccountRule::Encode("effect_guest"), password,
                           std::to_string(self));
  });

  // Every request the sender makes has been tried.
  for (int32_t id = static_cast<int32_t>(kelgame::message::MessageID::CSLogin);
       id <= static_cast<int32_t>(kelgame::message::MessageID::SCPPVerifyCharge); ++id)
    if (NetworkSender::ReplyIdOf(id) != 0) {
      // Ids with no reply in the sender's table are passed over. A request newly added there
      // within this range makes the test fail until it gets a Check above; an id beyond the last
      // one needs the loop's bound moved too.
      EXPECT_TRUE(tried.count(id)) << kelgame::message::MessageIDName(id);
    }
}

}  // namespace
