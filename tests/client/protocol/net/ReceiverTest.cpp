// Replies the receiver applies outside the player model's setters, and what every reply ends
// with: the sender freed, the waiting box removed, the callback run for a recognised one.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "battle/BattleRoundData.h"
#include "core/roots/BoxManager.h"
#include "engine/Debug.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/PurchaseHelper.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

using namespace card_net;
namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {

class ReceiverTest : public NetTest {
 protected:
  // Puts the sender in flight with the waiting box, as a request would, then dispatches.
  void Deliver(int32_t id, const std::vector<uint8_t>& body) {
    NetworkSender::Instance().busy = true;
    BoxManager::showMessageByID(104);
    UIListener::Instance().waiting = true;
    UIListener::Instance().callback = Recorder();
    NetManager::addPacket(id, body);
    NetManager::tick();
  }
};

template <class T>
std::vector<uint8_t> Verification(int32_t result, int32_t dollars) {
  T reply;
  reply.SetResult(result);
  reply.SetPlayerDollar(dollars);
  reply.SetGoodsId(1);
  reply.SetOrderId("o");
  return reply.ToByteArray();
}

TEST_F(ReceiverTest, OrderVerificationSetsTheResultAndTheDiamonds) {
  struct Case {
    int32_t id;
    std::vector<uint8_t> body;
  } cases[] = {
      {20098, Verification<msg::SC30039>(3, 120)},
      {20102, Verification<msg::SC30041>(3, 120)},
      {20112, Verification<msg::SCPPVerifyCharge>(3, 120)},
  };
  // The replies name the order being verified.
  PurchaseHelper::Instance().order.orderId = "o";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    calls.clear();
    PurchaseHelper::varifyResultCode = 0;
    Obj_MyselfPlayer::GetMe()->dollar = 0;
    Deliver(c.id, c.body);
    EXPECT_EQ(PurchaseHelper::varifyResultCode, 3);
    EXPECT_EQ(Obj_MyselfPlayer::GetMe()->dollar, 120);
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(NetworkSender::Instance().busy);
    EXPECT_FALSE(BoxManager::getCurrentBox());
  }
  // Without its result the reply decides nothing, and without the balance it keeps the model's.
  Obj_MyselfPlayer::GetMe()->dollar = 7;
  Deliver(20102, {0x10, 0x01, 0x22, 0x01, 'o'});
  EXPECT_EQ(PurchaseHelper::varifyResultCode, PurchaseHelper::kNoResult);
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->dollar, 7);
}

TEST_F(ReceiverTest, FieldsTheReceiverWritesItself) {
  auto* me = Obj_MyselfPlayer::GetMe();

  msg::SCAskScoreShopFresh score;
  score.SetNScore(5);
  Deliver(20085, score.ToByteArray());
  EXPECT_EQ(me->pvpScore, 5);

  me->changeNameResult = 7;
  msg::SCChangeName renamed;
  renamed.SetType(2);
  Deliver(20078, renamed.ToByteArray());
  EXPECT_EQ(me->changeNameResult, 2);

  GiftWindow::rewardReceived = true;
  Deliver(20104, {});
  EXPECT_FALSE(GiftWindow::rewardReceived);

  msg::SCGuide guide;
  guide.SetPlayer_guid(1);
  guide.SetFinish_step(105);
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END - 1;
  Deliver(20075, guide.ToByteArray());
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_END);
  EXPECT_EQ(calls.size(), 4u);
}

// A fight reply carrying only its battle log: the snapshot records stay off the wire.
std::vector<uint8_t> FightReply(int32_t winIdx, int32_t addExp) {
  msg::DataBattle battle;
  battle.SetWin_idx(winIdx);
  battle.SetMissionID(5);
  battle.SetRound_count(1);
  battle.SetAdd_exp(addExp);
  const std::vector<uint8_t> log = battle.ToByteArray();
  // Reserved first: GCC 12 takes the insert's growth out of a two-byte vector for an access past it
  // (a false -Warray-bounds at -O2).
  std::vector<uint8_t> body;
  body.reserve(2 + log.size());
  body.push_back(0x0A);
  body.push_back(static_cast<uint8_t>(log.size()));
  body.insert(body.end(), log.begin(), log.end());
  return body;
}

TEST_F(ReceiverTest, FightRepliesFillTheReplayModel) {
  auto& fight = *Obj_MyselfPlayer::GetMe()->battleRoundData;
  Deliver(20021, FightReply(0, 30));
  EXPECT_TRUE(fight.isWin);
  EXPECT_EQ(fight.addExp, 30);
  Deliver(20023, FightReply(1, 12));
  EXPECT_FALSE(fight.isWin);
  EXPECT_EQ(fight.addExp, 12);
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
}

// Its waiting box gives way to the pop-up of an answer that could not be read.
TEST_F(ReceiverTest, AnIdWithNoCaseFreesTheSenderAndOffersToTryAgainWithoutCallingBack) {
  const std::string unreadable =
      QvGame::Table::TableManager::GetPopupByID(BoxManager::kUnreadableAnswerPopup)->get_Content();
  for (int32_t id : {20105, 20005, 20030}) {
    SCOPED_TRACE(id);
    eng::Debug::Clear();
    Deliver(id, {});
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(NetworkSender::Instance().busy);
    EXPECT_EQ(OpenBoxText(), unreadable);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
  }
}

TEST_F(ReceiverTest, TwoRepliesInOneTickRunTheLatestCallbackTwice) {
  UIListener::Instance().callback = Recorder();
  NetManager::addPacket(20085, {});
  NetManager::addPacket(20062, [] {
    msg::SCMailRead read;
    read.SetState(1);
    return read.ToByteArray();
  }());
  NetManager::tick();
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
}

}  // namespace
