// Which requests only ask, and so may go on a kept connection that libcurl sends them on again
// when it proves dead: each request with what it does to the player, and the road of a few.
#include <gtest/gtest.h>

#include <map>

#include "NetTestSupport.h"
#include "protocol/messages/MessageFactory.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/RequestKinds.h"

using namespace card_net;
namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

// One row of the expected answers: onlyAsks is compared with what RequestKinds returns, while why
// is just the text printed when a comparison fails.
struct Kind {
  bool onlyAsks;
  const char* why;
};

// Every request the client has, by what it asks the server to do. The user-data request is
// told apart by its flag, below.
const std::map<ID, Kind>& Requests() {
  // Built on the first call and then shared by reference. Callers compare an iterator from one
  // call with end() from another, which is valid only because both calls return the same map.
  static const std::map<ID, Kind> requests{
      {ID::CSLogin, {false, "logs in, replaces the session and may make the account"}},
      {ID::CSBattleData, {false, "a fight: stamina spent, rewards and progress given"}},
      {ID::CSPVPBattleData, {false, "a ranked fight"}},
      {ID::CSChangeMember, {false, "stores the team"}},
      {ID::CSCardCombining, {false, "feeds material cards away"}},
      {ID::CSCardEvolve, {false, "evolves a card"}},
      {ID::CSCardStrengthen, {false, "strengthens a card"}},
      {ID::CSFriendsList, {true, "asks for the friend list"}},
      {ID::CSSearchFriend, {true, "looks a player up by id"}},
      {ID::CSGiveFriendPower, {false, "sends stamina to a friend"}},
      {ID::CSGetFriendPower, {false, "collects the stamina a friend sent"}},
      {ID::CSADDFriend, {false, "asks a player to become a friend"}},
      {ID::CSDeleteFriend, {false, "removes a friend"}},
      {ID::CSGetRandomAssistanceList, {true, "asks for the assist friends offered"}},
      {ID::CSSellCard, {false, "a sale"}},
      {ID::CSMailList, {true, "asks for the mailbox"}},
      {ID::CSMailDelete, {false, "deletes a mail"}},
      {ID::CSMailSend, {false, "sends a mail"}},
      {ID::CSMailFriend, {false, "accepts or refuses a friend request"}},
      {ID::CSMailSystem, {false, "takes a mail's goods"}},
      {ID::CSMailRead, {false, "marks a mail read"}},
      {ID::CSGMcmds, {false, "a game-master command"}},
      {ID::CSTaskList, {true, "asks for the task list"}},
      {ID::CSFinishTask, {false, "claims a task's reward"}},
      {ID::CSShop, {false, "a purchase"}},
      {ID::CSGamble, {false, "a draw"}},
      {ID::CSGuide, {false, "records a tutorial step"}},
      {ID::CSChangeName, {false, "renames the player"}},
      {ID::CSBindAccount, {false, "binds the account to a platform account"}},
      {ID::CSAskPVPList, {true, "asks for the ranked opponents"}},
      {ID::CSAskScoreShopFresh, {true, "asks for the ranked score"}},
      {ID::CSPVPShop, {false, "a purchase with ranked score"}},
      {ID::CSProductList, {true, "asks for the recharge products"}},
      {ID::CSClearBattleData, {false, "closes the fight the server keeps"}},
      {ID::CSRandomCardFree, {false, "the free draw"}},
      {ID::CS20038, {true, "asks for a channel's products"}},
      {ID::CS20039, {false, "verifies a payment, which credits it"}},
      {ID::CS20040, {true, "asks for a channel's products"}},
      {ID::CS20041, {false, "verifies a payment, which credits it"}},
      {ID::CSscode, {false, "redeems a gift code"}},
      {ID::CSVEloProductList, {true, "asks for a channel's products"}},
      {ID::CSVEloVerifyCharge, {false, "verifies a payment, which credits it"}},
      {ID::CSPPProductList, {true, "asks for a channel's products"}},
      {ID::CSPPVerifyCharge, {false, "verifies a payment, which credits it"}},
  };
  return requests;
}

// Takes the packet over from the factory's smart pointer as its concrete type. The cast is
// unchecked, so T must be the class that id stands for; a mismatched pair would be undefined
// behaviour rather than a failed test.
template <class T>
std::shared_ptr<T> Create(ID id) {
  return std::shared_ptr<T>(static_cast<T*>(PacketDistributed::CreatePacket(static_cast<int32_t>(id)).release()));
}

// Judges a freshly created packet with no field set, so the answer rests on the kind of message
// alone. The temporary packet lives until the call has returned, which is long enough for the
// reference passed.
bool OnlyAsks(ID id) { return RequestKinds::OnlyAsks(*PacketDistributed::CreatePacket(static_cast<int32_t>(id))); }

TEST(RequestKindsTest, OnlyTheRequestsThatAskForSomethingMayGoOnAKeptConnection) {
  // Walks the factory's ids and not the table's, so a message class without a row is still
  // checked. It is expected to give false: a new request that RequestKinds lets through fails here
  // until it gets a row.
  for (const int32_t number : msg::MessageFactory::kClassIds) {
    const auto id = static_cast<ID>(number);
    // Its answer depends on a field, which one row per id cannot express.
    if (id == ID::CSAskUserData) continue;
    const auto it = Requests().find(id);
    // A reply or a record is never sent; no request is left out of the table by accident.
    const Kind kind = it != Requests().end() ? it->second : Kind{false, "not a request"};
    EXPECT_EQ(OnlyAsks(id), kind.onlyAsks) << number << ": " << kind.why;
  }
}

TEST(RequestKindsTest, TheUserDataRequestOnlyAsksForAPlayerThatExists) {
  const struct {
    int32_t flag;
    bool onlyAsks;
    const char* why;
  } cases[] = {{2, true, "sends the existing player's data"},
               {1, false, "creates the player"},
               {0, false, "a flag the client never sends"}};
  // A new packet for each case, so no flag carries over: 2 must give true, 1 and 0 false.
  for (const auto& c : cases) {
    const auto request = Create<msg::CSAskUserData>(ID::CSAskUserData);
    request->SetIsNewUser(c.flag);
    EXPECT_EQ(RequestKinds::OnlyAsks(*request), c.onlyAsks) << c.flag << ": " << c.why;
  }
  // A flag never set is a different state from a flag set to 0, and it too must count as a change
  // to the player.
  EXPECT_FALSE(OnlyAsks(ID::CSAskUserData)) << "no flag";
}

using RequestKindsRoadTest = NetTest;

// The server tells the client's connections apart by their ports.
TEST_F(RequestKindsRoadTest, AReadGoesOnTheKeptConnectionAndAPurchaseOnOneOfItsOwn) {
  server.Answer(static_cast<int32_t>(ID::CSMailList), {"20051", Encode(msg::SCMailList()), "token"});
  msg::SCShopRet bought;
  bought.SetResult(0);
  server.Answer(static_cast<int32_t>(ID::CSShop), {"20071", Encode(bought), "token"});
  const auto mailList = [] {
    auto request = Create<msg::CSMailList>(ID::CSMailList);
    request->SetPlayer_guid(1);
    return request;
  };
  const auto purchase = [] {
    auto request = Create<msg::CSShop>(ID::CSShop);
    request->SetPlayer_guid(1);
    request->SetType(2);
    return request;
  };
  // The order carries the proof. The second read shows reuse, the purchase comes while that
  // connection is kept, and the last read shows that the purchase neither closed nor replaced it.
  const std::shared_ptr<PacketDistributed> requests[] = {mailList(), mailList(), purchase(), mailList()};
  for (const auto& request : requests) {
    // Emptied each round, so the check below proves exactly one successful callback for this
    // request and not a leftover from the one before.
    calls.clear();
    NetworkSender::Instance().send(Recorder(), request, false);
    ASSERT_TRUE(WaitForReplyOrEnd());
    // The callback runs in the tick, which also ends the request. Without it the next send would
    // wait behind this one instead of going out.
    NetManager::tick();
    ASSERT_EQ(calls, std::vector<bool>{true});
  }
  const auto seen = server.Requests();
  // Stops the test here on a wrong count, since the lines below index up to 3. One request flies
  // at a time, so the indexes follow the order of sending.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].remotePort, seen[0].remotePort);
  // Had the purchase shared the reads' connection, all four ports would be equal; the expected
  // pattern is A, A, B, A.
  EXPECT_NE(seen[2].remotePort, seen[0].remotePort);
  EXPECT_EQ(seen[3].remotePort, seen[0].remotePort);
}

}  // namespace
