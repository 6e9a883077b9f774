// Each request operation builds exactly its request from its arguments and the player model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "battle/field/BattleCardManager.h"
#include "engine/Debug.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"

using namespace card_net;
namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using ID = msg::MessageID;

namespace {

constexpr int64_t kAccountId = (int64_t{1} << 32) + 7;  // above 2^32: 32-bit fields carry 7

// Fills in the guid and the template id and leaves the other fields at their defaults. The tests
// use a guid of -1 for a card that stands for an empty slot.
std::shared_ptr<UserCardItem> Card(int64_t guid, int32_t templateId) {
  auto card = std::make_shared<UserCardItem>();
  card->cardGuid = guid;
  card->templateID = templateId;
  return card;
}

// Builds an expected message through the packet factory. T must be the type the factory makes for
// the id, since the cast gives null for any other. Without a fill function the message keeps all
// its fields unset, which is what requests without arguments are compared with.
template <class T>
std::shared_ptr<T> Make(ID id, const std::function<void(T&)>& fill = {}) {
  auto message = std::dynamic_pointer_cast<T>(
      std::shared_ptr<PacketDistributed>(PacketDistributed::CreatePacket(static_cast<int32_t>(id))));
  if (fill) fill(*message);
  return message;
}

// Lets expected bytes be written as plain numbers. Each value should lie in 0 to 255, as the cast
// keeps just the low eight bits.
std::vector<uint8_t> BytesOf(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Gives every test a bag of three cards: index 0 is guid 5 with template 101, index 1 is guid 6
// with template 102, and index 2 is guid 8 with template 103. The battle card lists are emptied
// here because the base fixture does not do it, and cards left on the screen would change the
// states sent in a fight request.
class OperationsTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Fetched after the base set-up, which releases the player model; a pointer taken earlier
    // would refer to the old one.
    me = Obj_MyselfPlayer::GetMe();
    me->accountID = kAccountId;
    for (auto card : {Card(5, 101), Card(6, 102), Card(8, 103)}) me->cardBagList.push_back(card);
    BattleCardManager::GetMe()->selfCards.clear();
    BattleCardManager::GetMe()->otherCards.clear();
  }
  void TearDown() override {
    BattleCardManager::GetMe()->selfCards.clear();
    NetTest::TearDown();
  }

  // Runs an operation with the sender idle; the request it sent, or null when it sent none.
  std::shared_ptr<PacketDistributed> Sent(const std::function<void(NetworkSender&)>& operation) {
    NetworkSender& sender = NetworkSender::Instance();
    // Replies are not ticked in these tests, so the request before may still count as in flight.
    // Clearing the flag makes the next one go out at once instead of waiting in the queue.
    sender.busy = false;
    // The request number tells a new request from the one before, even when both carry the same
    // message. An unchanged number after the operation means that nothing was sent.
    const uint64_t before = sender.last().request.number;
    operation(sender);
    const NetworkSender::Life sent = sender.last();
    if (sent.request.number == before) return nullptr;
    // Every request an operation makes has its row: its reply and whether it may go again.
    EXPECT_TRUE(NetworkSender::HasRow(sent.request.packet->getMessageID()))
        << kelgame::message::MessageIDName(sent.request.packet->getMessageID());
    return sent.request.packet;
  }

  Obj_MyselfPlayer* me = nullptr;
};

// Compares whole encodings, so a field that is missing, added, or set to a wrong value fails, and
// so does a wrong order in a list. The text after a colon in a case name states the rule that case
// is there to hold.
TEST_F(OperationsTest, EachOperationSendsExactlyItsRequest) {
  me->curUpdateCard = me->cardBagList[0];
  // The material slots hold guid 6, a placeholder with guid -1, an untouched slot and guid 8.
  // CardUpdate must send 6 and 8 in that order and skip the other two.
  me->updateMaterials[0] = me->cardBagList[1];
  me->updateMaterials[1] = Card(-1, 0);
  me->updateMaterials[3] = me->cardBagList[2];
  me->curEvolutionCard = me->cardBagList[1];
  // The only material set for the evolution sits in slot 2, so finding it shows that the slots
  // before it do not end the search.
  me->evolutionMaterials[2] = me->cardBagList[2];
  auto cb = [](bool) {};

  // The operation runs later in the loop, while the expected message is built together with the
  // table. The lambdas hold references to the callback and the player model pointer, which both
  // outlive the loop.
  struct Case {
    const char* name;
    std::function<void(NetworkSender&)> operation;
    std::shared_ptr<PacketDistributed> expected;
  };
  const Case cases[] = {
      {"createNewUser", [&](NetworkSender& s) { s.createNewUser(cb, "Ann", 101); },
       Make<msg::CSAskUserData>(ID::CSAskUserData,
                                [](auto& m) {
                                  // IsNewUser separates two uses of one message: 1 comes with a
                                  // name and a first card, while 2 asks for the data of an
                                  // existing user and carries nothing else.
                                  m.SetIsNewUser(1);
                                  m.SetUserName("Ann");
                                  m.SetCardTempletId(101);
                                })},
      {"GetUserInfo", [&](NetworkSender& s) { s.GetUserInfo(cb); },
       Make<msg::CSAskUserData>(ID::CSAskUserData, [](auto& m) { m.SetIsNewUser(2); })},
      {"sendChangeMember",
       [&](NetworkSender& s) {
         s.sendChangeMember(cb, {6, 5, -1});
       },
       Make<msg::CSChangeMember>(ID::CSChangeMember,
                                 [](auto& m) {
                                   m.AddCardguidList(6);
                                   m.AddCardguidList(5);
                                   // Here -1 is sent on like any other guid, unlike the
                                   // placeholder among the update materials. Dropping it would
                                   // shift the members behind it to other places.
                                   m.AddCardguidList(-1);
                                 })},
      {"CardUpdate: filled slots in slot order", [&](NetworkSender& s) { s.CardUpdate(cb); },
       Make<msg::CSCardCombining>(ID::CSCardCombining,
                                  [](auto& m) {
                                    m.SetHero_cardguid(5);
                                    m.AddSwallowed_cardguid(6);
                                    m.AddSwallowed_cardguid(8);
                                  })},
      {"CardEvolution", [&](NetworkSender& s) { s.CardEvolution(cb); },
       Make<msg::CSCardEvolve>(ID::CSCardEvolve,
                               [](auto& m) {
                                 m.SetEvolve_cardguid(6);
                                 m.AddMaterial_cardguid(8);
                               })},
      {"CardStrengthen: no times", [&](NetworkSender& s) { s.CardStrengthen(cb, me->cardBagList[2], 2); },
       Make<msg::CSCardStrengthen>(ID::CSCardStrengthen,
                                   [](auto& m) {
                                     m.SetStreng_cardguid(8);
                                     m.SetStreng_type(2);
                                   })},
      {"getFriendsList: whole id", [&](NetworkSender& s) { s.getFriendsList(cb); },
       Make<msg::CSFriendsList>(ID::CSFriendsList, [](auto& m) { m.SetUser_guid(kAccountId); })},
      {"SearchFriendsList", [&](NetworkSender& s) { s.SearchFriendsList(cb, 99); },
       Make<msg::CSSearchFriend>(ID::CSSearchFriend, [](auto& m) { m.SetFriend_guid(99); })},
      {"giveFriendPower", [&](NetworkSender& s) { s.giveFriendPower(cb, 98); },
       Make<msg::CSGiveFriendPower>(ID::CSGiveFriendPower, [](auto& m) { m.SetFriend_guid(98); })},
      {"getFriendPower", [&](NetworkSender& s) { s.getFriendPower(cb, 97); },
       Make<msg::CSGetFriendPower>(ID::CSGetFriendPower, [](auto& m) { m.SetFriend_guid(97); })},
      {"ADDFriend", [&](NetworkSender& s) { s.ADDFriend(cb, 96); },
       Make<msg::CSADDFriend>(ID::CSADDFriend, [](auto& m) { m.SetFriend_guid(96); })},
      {"deleteFriend", [&](NetworkSender& s) { s.deleteFriend(cb, 95); },
       Make<msg::CSDeleteFriend>(ID::CSDeleteFriend, [](auto& m) { m.SetFriend_guid(95); })},
      {"askRandomAssistanceList", [&](NetworkSender& s) { s.askRandomAssistanceList(cb); },
       Make<msg::CSGetRandomAssistanceList>(ID::CSGetRandomAssistanceList,
                                            [](auto& m) { m.SetUser_guid(kAccountId); })},
      {"sellCard: list order",
       [&](NetworkSender& s) {
         // The cards are given in the reverse of their bag order, so sending 8 before 5 proves
         // that the argument's order is kept.
         s.sellCard(cb, {me->cardBagList[2], me->cardBagList[0]});
       },
       Make<msg::CSSellCard>(ID::CSSellCard,
                             [](auto& m) {
                               m.AddCard_guid(8);
                               m.AddCard_guid(5);
                             })},
      {"getMailList", [&](NetworkSender& s) { s.getMailList(cb); },
       Make<msg::CSMailList>(ID::CSMailList, [](auto& m) { m.SetPlayer_guid(kAccountId); })},
      {"deleteMail", [&](NetworkSender& s) { s.deleteMail(cb, 3); },
       Make<msg::CSMailDelete>(ID::CSMailDelete, [](auto& m) { m.SetMail_id(3); })},
      {"sendMail", [&](NetworkSender& s) { s.sendMail(cb, 4, "hi"); },
       Make<msg::CSMailSend>(ID::CSMailSend,
                             [](auto& m) {
                               m.SetFriend_id(4);
                               m.SetContent("hi");
                             })},
      {"sendFriendApplyResult", [&](NetworkSender& s) { s.sendFriendApplyResult(cb, 5, 2); },
       Make<msg::CSMailFriend>(ID::CSMailFriend,
                               [](auto& m) {
                                 m.SetMail_id(5);
                                 m.SetState(2);
                               })},
      {"receiveGoods", [&](NetworkSender& s) { s.receiveGoods(cb, 6); },
       Make<msg::CSMailSystem>(ID::CSMailSystem, [](auto& m) { m.SetMail_id(6); })},
      {"readMail", [&](NetworkSender& s) { s.readMail(cb, 7); },
       Make<msg::CSMailRead>(ID::CSMailRead, [](auto& m) { m.SetMail_id(7); })},
      {"GMCommand", [&](NetworkSender& s) { s.GMCommand(cb, "add 1"); },
       Make<msg::CSGMcmds>(ID::CSGMcmds, [](auto& m) { m.SetCmds("add 1"); })},
      {"getTaskList", [&](NetworkSender& s) { s.getTaskList(cb); },
       Make<msg::CSTaskList>(ID::CSTaskList, [](auto& m) { m.SetGuid(kAccountId); })},
      {"sendFinishTask", [&](NetworkSender& s) { s.sendFinishTask(cb, 12); },
       Make<msg::CSFinishTask>(ID::CSFinishTask,
                               [](auto& m) {
                                 m.SetPlayer_guid(kAccountId);
                                 m.SetTemplet_id(12);
                               })},
      {"buySth: low 32 bits", [&](NetworkSender& s) { s.buySth(cb, 2); },
       Make<msg::CSShop>(ID::CSShop,
                         [](auto& m) {
                           // The account id is 4294967303, which is 2^32 + 7. This field takes its
                           // low 32 bits, so the request carries 7. The cases marked whole id send
                           // the full number instead, and mixing up the two widths changes the
                           // bytes.
                           m.SetPlayer_guid(7);
                           m.SetType(2);
                         })},
      {"lotteryCard", [&](NetworkSender& s) { s.lotteryCard(cb, 1, 10); },
       Make<msg::CSGamble>(ID::CSGamble,
                           [](auto& m) {
                             m.SetType(1);
                             m.SetTimes(10);
                           })},
      {"guideFinishStep: low 32 bits", [&](NetworkSender& s) { s.guideFinishStep(cb, GuideManager::GUIDE_END); },
       Make<msg::CSGuide>(ID::CSGuide,
                          [](auto& m) {
                            m.SetPlayer_guid(7);
                            // The step goes out as the number behind GUIDE_END, which has to stay
                            // 900 for this case to hold.
                            m.SetFinish_step(900);
                          })},
      {"sendChangeName: low 32 bits", [&](NetworkSender& s) { s.sendChangeName(cb, "Bo"); },
       Make<msg::CSChangeName>(ID::CSChangeName,
                               [](auto& m) {
                                 m.SetPlayer_guid(7);
                                 m.SetName("Bo");
                               })},
      {"BindVeloAccount", [&](NetworkSender& s) { s.BindVeloAccount(cb, 1, "u", "p", "-123"); },
       Make<msg::CSBindAccount>(ID::CSBindAccount,
                                [](auto& m) {
                                  // The account id is passed as text and sent as a number. A
                                  // negative value is valid and must keep its sign.
                                  m.SetAccountid(-123);
                                  m.SetUsername("u");
                                  m.SetPassword("p");
                                  m.SetType(1);
                                })},
      {"GetPvPPlayerInfoList: low 32 bits", [&](NetworkSender& s) { s.GetPvPPlayerInfoList(cb); },
       Make<msg::CSAskPVPList>(ID::CSAskPVPList, [](auto& m) { m.SetHeroGuid(7); })},
      {"FreshPvPShopInfo: low 32 bits", [&](NetworkSender& s) { s.FreshPvPShopInfo(cb); },
       Make<msg::CSAskScoreShopFresh>(ID::CSAskScoreShopFresh, [](auto& m) { m.SetGuid(7); })},
      {"ChoosePvPItem: low 32 bits", [&](NetworkSender& s) { s.ChoosePvPItem(cb, 4); },
       Make<msg::CSPVPShop>(ID::CSPVPShop,
                            [](auto& m) {
                              m.SetPlayer_guid(7);
                              m.SetType(4);
                            })},
      {"ClearBattleData: no CopyFather", [&](NetworkSender& s) { s.ClearBattleData(cb, 1001); },
       Make<msg::CSClearBattleData>(ID::CSClearBattleData, [](auto& m) { m.SetCopyDetial(1001); })},
      {"sendFinishBattle", [&](NetworkSender& s) { s.sendFinishBattle(cb); },
       Make<msg::CSClearBattleData>(ID::CSClearBattleData)},
      {"freeLotteryOnce", [&](NetworkSender& s) { s.freeLotteryOnce(cb); },
       Make<msg::CSRandomCardFree>(ID::CSRandomCardFree)},
      {"getPurchase", [&](NetworkSender& s) { s.getPurchase(cb); },
       Make<msg::CSProductList>(ID::CSProductList, [](auto& m) { m.SetGuid(kAccountId); })},
      {"RequestIAppPayProductList", [&](NetworkSender& s) { s.RequestIAppPayProductList(cb); },
       Make<msg::CS20038>(ID::CS20038)},
      {"VarifyIAppPayOrder", [&](NetworkSender& s) { s.VarifyIAppPayOrder(cb, 3, "w", "o"); },
       Make<msg::CS20039>(ID::CS20039,
                          [](auto& m) {
                            m.SetGoodsId(3);
                            m.SetWaresId("w");
                            m.SetOrderId("o");
                          })},
      {"RequestAppStoreProductList", [&](NetworkSender& s) { s.RequestAppStoreProductList(cb); },
       Make<msg::CS20040>(ID::CS20040)},
      {"VarifyAppstoreOrder", [&](NetworkSender& s) { s.VarifyAppstoreOrder(cb, 3, "p", "r", "t"); },
       Make<msg::CS20041>(ID::CS20041,
                          [](auto& m) {
                            m.SetGoodsId(3);
                            m.SetProductId("p");
                            m.SetReceipt("r");
                            m.SetTransactionId("t");
                          })},
      {"VarifyActiveCode", [&](NetworkSender& s) { s.VarifyActiveCode(cb, "CODE"); },
       Make<msg::CSscode>(ID::CSscode, [](auto& m) { m.SetScode("CODE"); })},
      {"RequestPPProductList", [&](NetworkSender& s) { s.RequestPPProductList(cb); },
       Make<msg::CSPPProductList>(ID::CSPPProductList)},
      {"VarifyPPPayOrder", [&](NetworkSender& s) { s.VarifyPPPayOrder(cb, 3, "p", "o", 600, "u", 2); },
       Make<msg::CSPPVerifyCharge>(ID::CSPPVerifyCharge,
                                   [](auto& m) {
                                     m.SetGoodsId(3);
                                     m.SetProductId("p");
                                     m.SetOrderID("o");
                                     m.SetPrice(600);
                                     m.SetUserID("u");
                                     m.SetZoneID(2);
                                   })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sent = Sent(c.operation);
    // An assertion here ends the whole test, so the cases after the first one that sends nothing
    // are not run. The trace names the case that failed.
    ASSERT_TRUE(sent);
    // The id needs its own check because the encoded body does not contain it. Messages without
    // fields, such as CS20038 and CS20040, both encode to nothing and would otherwise pass for
    // each other.
    EXPECT_EQ(sent->getMessageID(), c.expected->getMessageID());
    EXPECT_EQ(sent->ToByteArray(), c.expected->ToByteArray());
    EXPECT_TRUE(UIListener::Instance().waiting);
  }
  // Sends the same message as GetUserInfo but must not leave the listener waiting. It stays
  // outside the table because the loop expects the waiting flag to be set after every case.
  auto quiet = Sent([&](NetworkSender& s) { s.RecieveUserInfo(cb); });
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->ToByteArray(),
            Make<msg::CSAskUserData>(ID::CSAskUserData, [](auto& m) { m.SetIsNewUser(2); })->ToByteArray());
  EXPECT_FALSE(UIListener::Instance().waiting);
}

// Covers an empty text, a trailing letter, a number just past the 32-bit range and a leading
// blank. Cut to 32 bits, 4294967296 would become 0 and bind the wrong account, so it must be
// refused and not shortened.
TEST_F(OperationsTest, BindWithAnAccountIdThatIsNotA32BitNumberSendsNothing) {
  for (const char* id : {"", "12a", "4294967296", " 1"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Sent([&](NetworkSender& s) { s.BindVeloAccount(nullptr, 1, "u", "p", id); }));
    // A refused bind must leave the sender idle, or the requests made after it would wait for a
    // reply that never comes.
    EXPECT_FALSE(NetworkSender::Instance().busy);
  }
}

TEST_F(OperationsTest, FirstFightEncodesAsTheServerExpects) {
  auto assist = std::make_shared<AssistFriend>();
  assist->guid = 7;
  assist->cardGuid = 50;
  assist->cardTemplateId = 301;
  me->curAssistFriend = assist;
  // Only place 0 is filled, with the bag card of guid 5; each -1 marks an empty place. The assist
  // friend is chosen but his card does not stand in the formation.
  me->battleArray = {5, -1, -1, -1, -1, -1};
  me->reviveTimes = 2;  // ignored in a first fight
  auto sent = Sent([](NetworkSender& s) { s.AskBattleData(nullptr, 1, 1001); });
  ASSERT_TRUE(sent);
  // Compares with literal bytes and not with a message from Make. Two messages built by the same
  // encoder would agree even if the encoding itself changed; these bytes would not.
  EXPECT_EQ(sent->ToByteArray(), BytesOf({0x08, 0xE9, 0x07, 0x10, 0x01, 0x18, 0x07, 0x22, 0x0C, 0x08, 0x05, 0x10,
                                          0x65, 0x18, 0x00, 0x20, 0x00, 0x28, 0x00, 0x32, 0x00, 0x28, 0x00}));
}

// Follows each place of the formation into the request. Place 0 is a bag card on screen, place 1
// is an unknown guid and is left out, place 2 is the assist friend's card, and place 4 is a bag
// card that is not on screen. Places 3 and 5 are empty, so three entries remain of six places.
TEST_F(OperationsTest, LaterFightTakesStatesFromTheBattleScreenAndPaysForRevives) {
  auto assist = std::make_shared<AssistFriend>();
  assist->guid = 7;
  assist->cardGuid = 50;
  assist->cardTemplateId = 301;
  me->curAssistFriend = assist;
  me->battleArray = {5, 999, 50, -1, 8, -1};  // 999 is no card of the bag; 8 is not on screen
  me->reviveTimes = 3;
  // Makes a battle card with the given guid and state. The guid matches it to a place of the
  // formation, and the state is what the request must copy.
  auto onScreen = [](int64_t guid, int32_t state) {
    auto card = std::make_shared<Games::LogicObject::BattleCard>(
        std::make_shared<Games::LogicObject::TroopMember>(0, 0, guid), nullptr);
    card->state = state;
    return card;
  };
  BattleCardManager::GetMe()->selfCards = {onScreen(5, 0), onScreen(50, 1)};
  // Drops everything logged so far, so the error list at the end holds just what this request
  // reports.
  eng::Debug::Clear();
  auto sent =
      std::dynamic_pointer_cast<msg::CSBattleData>(Sent([](NetworkSender& s) { s.AskBattleData(nullptr, 2, 1001); }));
  // The pointer is null both when nothing was sent and when the message had another type, so this
  // one check covers the two.
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Round(), 2);
  // Three revives are charged as 6000 in a second round. The first fight above sets revives as
  // well, and there they are ignored.
  EXPECT_EQ(sent->Cost_money(), 6000);
  ASSERT_EQ(sent->infoCount(), 3);
  struct Expected {
    // The place is the index in the formation and not the position in the list, so the skipped
    // entry leaves a gap: 0, 2, 4. The friend's template 301 comes from the assist friend, as his
    // card is not in the bag. Card 8 is sent with state 0 because the screen has no state for it.
    uint64_t guid;
    int32_t templateId, place, state, isFriend;
  } expected[] = {{5, 101, 0, 0, 0}, {50, 301, 2, 1, 1}, {8, 103, 4, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    const auto& card = sent->GetInfo(i);
    EXPECT_EQ(card.Cardguid(), expected[i].guid);
    EXPECT_EQ(card.CardID(), expected[i].templateId);
    EXPECT_EQ(card.Place_idx(), expected[i].place);
    EXPECT_EQ(card.State(), expected[i].state);
    EXPECT_EQ(card.Isfriend(), expected[i].isFriend);
  }
  // The missing bag card and the card missing from the screen are both reported. The request's
  // transfer, which no server answers, may log its own failure from its worker at any time.
  std::vector<std::string> reported;
  // Keeps errors only, and passes over those that mention a request, since the worker may add one
  // of them at an unpredictable moment.
  for (const auto& entry : eng::Debug::Entries())
    if (entry.type == eng::LogType::Error && entry.message.find("request") == std::string::npos)
      reported.push_back(entry.message);
  // The order follows the formation: 999 stands at place 1 and 8 at place 4.
  EXPECT_EQ(reported, (std::vector<std::string>{"formation card not found: 999", "card not on the battle screen: 8"}));
}

// A ranked fight ignores the battle screen. Card 6 is put there with state 1 and must still be
// sent with state 0, unlike in a later normal fight, where the state on screen is copied.
TEST_F(OperationsTest, RankedFightMarksThePlayerModelAndSendsRoundThreeWithLiveCards) {
  me->battleArray = {-1, 6, -1, -1, -1, 5};
  BattleCardManager::GetMe()->selfCards.push_back(std::make_shared<Games::LogicObject::BattleCard>(
      std::make_shared<Games::LogicObject::TroopMember>(0, 0, 6), nullptr));
  BattleCardManager::GetMe()->selfCards.back()->state = 1;
  auto sent = std::dynamic_pointer_cast<msg::CSPVPBattleData>(
      Sent([](NetworkSender& s) { s.AskPVPBattleData(nullptr, 42, "Foe"); }));
  ASSERT_TRUE(sent);
  // The opponent is written into the player model when the request is made, without waiting for a
  // reply.
  EXPECT_TRUE(me->isPVPBattle);
  EXPECT_EQ(me->pvpEnemyGuid, 42);
  EXPECT_EQ(me->pvpEnemyName, "Foe");
  EXPECT_EQ(sent->Guid(), 42);
  EXPECT_EQ(sent->Round(), 3);
  ASSERT_EQ(sent->infoCount(), 2);
  // Places 1 and 5 keep their numbers although the empty places between them are not sent.
  EXPECT_EQ(sent->GetInfo(0).Place_idx(), 1);
  EXPECT_EQ(sent->GetInfo(0).State(), 0);
  EXPECT_EQ(sent->GetInfo(1).Cardguid(), 5u);
  EXPECT_EQ(sent->GetInfo(1).Place_idx(), 5);
}

// Made while another request flies, they wait; the snapshot is the one of when they were made.
TEST_F(OperationsTest, FightRequestsTakeTheSnapshotWhenMadeEvenWhenTheyWait) {
  me->level = 4;
  me->exp = 77;
  // Pretends that a request is in flight, so both fight requests below are queued instead of sent.
  NetworkSender::Instance().busy = true;
  const uint64_t before = NetworkSender::Instance().last().request.number;
  NetworkSender::Instance().AskBattleData(nullptr, 1, 1001);
  // The values before the fight are already stored although the request has not left. Storing them
  // at sending time would record whatever the level had become by then.
  EXPECT_EQ(me->beforeLevel, 4);
  EXPECT_EQ(me->beforeExp, 77);
  // Raised between the two calls, so the second snapshot must read 5 where the first read 4.
  me->level = 5;
  NetworkSender::Instance().AskPVPBattleData(nullptr, 1, "x");
  EXPECT_EQ(me->beforeLevel, 5);
  EXPECT_EQ(NetworkSender::Instance().last().request.number, before) << "nothing went";
  EXPECT_EQ(NetworkSender::Instance().waitingCount(), 2u);
  // The waiting requests are dropped before the sender is marked idle, so none of them is left to
  // go out after this test.
  NetworkSender::Instance().forgetWaiting();
  NetworkSender::Instance().busy = false;
}

}  // namespace
