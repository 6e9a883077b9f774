// The pop-ups a request meets: the waiting box, server errors, and the dropped session with its
// re-login and re-send.
#include <gtest/gtest.h>

#include <algorithm>

#include "NetTestSupport.h"
#include "core/roots/BoxManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"
#include "tables/TableManager.h"

using namespace card_net;
namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {

std::string PopupText(int32_t id) {
  const auto* row = QvGame::Table::TableManager::GetPopupByID(id);
  return row ? row->get_Content() : std::string();
}

std::vector<uint8_t> BoxUserDataReply() {
  msg::SCAskUserData reply;
  auto& base = reply.MutableBaseData();
  base.SetName("Hero");
  base.SetMail(0);
  base.SetLevel(3);
  base.SetExp(0);
  base.SetMoney(10);
  base.SetDollar(0);
  base.SetPower(1);
  base.SetLeadership(1);
  base.SetFriendpoint(0);
  reply.MutableBagData().SetBagCapacity(10);
  return reply.ToByteArray();
}

std::vector<uint8_t> BoxScoreReply(int32_t score) {
  msg::SCAskScoreShopFresh reply;
  reply.SetNScore(score);
  return reply.ToByteArray();
}

std::vector<uint8_t> ErrorReply(int32_t code) {
  msg::SCErrorMsg reply;
  reply.SetType(code);
  return reply.ToByteArray();
}

using BoxRoadTest = NetTest;

TEST_F(BoxRoadTest, WaitingBoxShowsWhileTheRequestIsOutAndTheReplyRemovesIt) {
  server.Answer(20084, {"20085", BoxScoreReply(9), "t"});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  EXPECT_EQ(OpenBoxText(), PopupText(104));
  EXPECT_TRUE(UIListener::Instance().waiting);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_FALSE(UIListener::Instance().waiting);
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 9);

  // Without the box: none shown, and the flag of the earlier request is cleared.
  UIListener::Instance().waiting = true;
  NetworkSender::Instance().RecieveUserInfo(Recorder());
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_FALSE(UIListener::Instance().waiting);
}

// A failed answer closes the waiting box with a pop-up of its own at once. One that only asks is
// sent again once without a word; failing again, its pop-up offers to try again, and its no ends
// it. One that changes something is not sent again: its OK asks for the player's data, and then
// its callback hears false.
TEST_F(BoxRoadTest, AFailedAnswerClosesTheWaitingBoxWithItsOwnPopup) {
  server.Answer(20084, {"-1", {}, "t"});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  ASSERT_TRUE(server.WaitForRequests(2));
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(OpenBoxText(), PopupText(BoxManager::kNoConnectionPopup));
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(world.Tap(BoxManager::getNoButton()));
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_EQ(server.Requests().size(), 2u);

  calls.clear();
  server.Answer(20061, {"-1", {}, "t"});
  std::shared_ptr<PacketDistributed> read = PacketDistributed::CreatePacket(20061);
  static_cast<msg::CSMailRead&>(*read).SetMail_id(4);
  NetworkSender::Instance().send(Recorder(), read, true);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(OpenBoxText(), PopupText(BoxManager::kNoConnectionChangePopup));
  EXPECT_TRUE(calls.empty());
  server.Answer(20004, {"20008", BoxUserDataReply(), "t"});
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_TRUE(calls.empty()) << "the callback hears the end once the player's data is in";
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{false});
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u) << "a change is never sent again";
  EXPECT_EQ(requests.back().idHeader, "20004");
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->money, 10);
  EXPECT_FALSE(BoxManager::getCurrentBox());
}

// The time-out counts real time: neither a fight's speed nor a paused game moves it.
TEST_F(BoxRoadTest, ARequestTimesOutPastFifteenRealSecondsWhateverTheGameSpeed) {
  server.Answer(20084, {"20085", BoxScoreReply(2), "t", 200, true});
  for (const float speed : {1.0f, 3.0f, 0.0f}) {
    SCOPED_TRACE(speed);
    NetworkSender::Instance().FreshPvPShopInfo(Recorder());
    eng::Time::SetTimeScale(speed);
    world.RunFor(NetworkSender::kTimeoutSeconds);
    EXPECT_EQ(OpenBoxText(), PopupText(NetworkSender::kWaitingPopup)) << "exactly 15 s is not past the limit";
    EXPECT_TRUE(NetworkSender::Instance().busy);
    world.Step();
    EXPECT_EQ(OpenBoxText(), PopupText(BoxManager::kNoAnswerPopup));
    EXPECT_FALSE(NetworkSender::Instance().busy);
    eng::Time::SetTimeScale(1.0f);
    BoxManager::removeMessage();
    NetManager::forgetLastRequest();
  }
  EXPECT_TRUE(calls.empty());
}

// The box's time-out frees the sender and offers the re-send; both replies are applied, and only
// the re-sent request's ends a request and runs the callback.
TEST_F(BoxRoadTest, TimedOutRequestCanBeSentAgainAndOnlyTheReSentRequestCallsBack) {
  server.Answer(20084, {"20085", BoxScoreReply(21), "t", 200, true});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(server.WaitForRequests(1));
  world.RunFor(16.0f);
  EXPECT_EQ(OpenBoxText(), PopupText(19));
  EXPECT_FALSE(NetworkSender::Instance().busy);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(server.WaitForRequests(2));
  EXPECT_EQ(server.Requests()[1].body, server.Requests()[0].body);
  server.Release();
  ASSERT_TRUE(WaitFor([] { return NetManager::pendingCount() == 2; }));
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 21);
  EXPECT_FALSE(NetworkSender::Instance().busy);
}

// An answer that comes after the time-out, before the player has pressed OK, takes the box
// away and reaches the callback: the request is answered after all.
TEST_F(BoxRoadTest, AnAnswerAfterTheTimeOutWithdrawsItsPopupAndReachesTheCallback) {
  server.Answer(20084, {"20085", BoxScoreReply(13), "t", 200, true});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(server.WaitForRequests(1));
  world.RunFor(16.0f);
  ASSERT_EQ(OpenBoxText(), PopupText(BoxManager::kNoAnswerPopup));
  server.Release();
  ASSERT_TRUE(WaitFor([] { return NetManager::pendingCount() == 1; }));
  NetManager::tick();
  world.Step();
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 13);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// A registration makes an account: timed out, its box's OK does not send it again, and the form
// hears it failed. The login only asks: its box's OK sends it again, as often as it times out.
TEST_F(BoxRoadTest, ALoginThatTimesOutIsSentAgainButARegistrationIsNot) {
  server.Answer(20002, {"20003", msg::SCLoginRet{}.ToByteArray(), "t", 200, true});
  NetworkSender::Instance().VeloLogin(Recorder(), NetworkSender::kRegisterLogin, "newname", "secret12", "555");
  ASSERT_TRUE(server.WaitForRequests(1));
  world.RunFor(16.0f);
  ASSERT_EQ(OpenBoxText(), PopupText(BoxManager::kNoAnswerChangePopup));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_EQ(server.Requests().size(), 1u);

  calls.clear();
  NetworkSender::Instance().Login(Recorder(), "555", 0);
  ASSERT_TRUE(server.WaitForRequests(2));
  for (size_t sent = 3; sent <= 4; ++sent) {
    world.RunFor(16.0f);
    ASSERT_EQ(OpenBoxText(), PopupText(BoxManager::kNoAnswerPopup));
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    ASSERT_TRUE(server.WaitForRequests(sent));
    EXPECT_EQ(server.Requests()[sent - 1].body, server.Requests()[1].body);
  }
  EXPECT_TRUE(calls.empty()) << "only its answer ends it";
}

TEST_F(BoxRoadTest, ServerErrorShowsItsPopupAndTheCallbackHearsFalse) {
  server.Answer(20084, {"20049", ErrorReply(15), "t"});  // code 15 maps to Popup row 7
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(OpenBoxText(), PopupText(7));
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_FALSE(UIListener::Instance().waiting);
}

// A request the table of replies does not know is never sent: nothing would say which reply
// answers it or whether it may go again.
TEST_F(BoxRoadTest, ARequestWithoutARowIsNotSentAndItsCallbackHearsFalse) {
  constexpr int32_t kNoRow = 20105;  // a message class no operation makes
  ASSERT_FALSE(NetworkSender::HasRow(kNoRow));
  NetworkSender::Instance().send(Recorder(), PacketDistributed::CreatePacket(kNoRow), true);
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_FALSE(BoxManager::getCurrentBox());
  world.Steps(4);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
}

TEST_F(BoxRoadTest, DroppedSessionLogsInAgainAndResendsTheRequestThatMetIt) {
  AccountManager::KeepGuest(AccountManager::CurrentServer(), 555, "");
  HTTPClientAPI::setSessionId("old-token");
  server.Answer(20084, {"20001", {}, "dropped-token"});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  // A request made meanwhile waits through the dropped session, and goes after the re-send.
  std::shared_ptr<PacketDistributed> read = PacketDistributed::CreatePacket(20061);
  static_cast<msg::CSMailRead&>(*read).SetMail_id(4);
  bool readAnswered = false;
  NetworkSender::Instance().send([&](bool ok) { readAnswered = ok; }, read, false);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(OpenBoxText(), PopupText(20));
  EXPECT_EQ(server.Requests().size(), 1u);
  const auto entries = eng::Debug::Entries();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
    return entry.type == eng::LogType::Warning && entry.message.find("dropped the session") != std::string::npos;
  })) << "a walk that meets it counts a warning";
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_FALSE(UIListener::Instance().callback);
  EXPECT_TRUE(calls.empty());

  msg::SCLoginRet login;
  login.SetState(0);
  login.SetAccountId(555);
  server.Answer(20002, {"20003", login.ToByteArray(), "new-token"});
  server.Answer(20084, {"20085", BoxScoreReply(11), "new-token"});
  LoginLogic::needReset = false;
  MainUILogic::needReset = false;
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_TRUE(LoginLogic::needReset);
  EXPECT_TRUE(MainUILogic::needReset);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();  // the login reply; its callback re-sends
  msg::SCMailRead mailRead;
  mailRead.SetState(1);
  server.Answer(20061, {"20062", mailRead.ToByteArray(), "new-token"});
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_TRUE(readAnswered);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3].idHeader, "20061");
  EXPECT_EQ(requests[3].session, "new-token");
  EXPECT_EQ(requests[1].idHeader, "20002");
  EXPECT_EQ(requests[1].session, "");
  msg::CSLogin sent;
  sent.ParseFrom(requests[1].body);
  EXPECT_EQ(sent.AccountId(), "555");
  EXPECT_TRUE(sent.HasLoginType());
  EXPECT_EQ(sent.LoginType(), 0);
  EXPECT_FALSE(sent.HasToken());
  EXPECT_EQ(requests[2].idHeader, "20084");
  EXPECT_EQ(requests[2].session, "new-token");
  EXPECT_EQ(requests[2].body, requests[0].body);
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 11);
}

// A request sent without the waiting box, under the pop-up it must not take the place of: the
// pop-up stays; the request the pop-up's button sends waits while the first flies, the screen is
// covered by the waiting box once the pop-up is gone, and the press's request goes once the first
// has ended, under its own waiting box, with its own callback.
TEST_F(BoxRoadTest, APressDuringARequestWithoutTheWaitingBoxGoesOnceItHasEnded) {
  server.Answer(20004, {"20008", BoxUserDataReply(), "t", 200, true});
  server.Answer(20084, {"20085", BoxScoreReply(9), "t"});
  constexpr int32_t kConfirm = 105;
  BoxManager::showMessageByID(kConfirm);
  std::vector<std::string> order;
  NetworkSender::Instance().RecieveUserInfo([&](bool) { order.push_back("user data"); });
  EXPECT_EQ(OpenBoxText(), PopupText(kConfirm));
  UIEventListener::Get(BoxManager::getYesButton())->onClick.Add([&](eng::Ref<eng::GameObject>) {
    NetworkSender::Instance().FreshPvPShopInfo([&](bool) { order.push_back("score"); });
  });
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  world.Step();
  EXPECT_EQ(OpenBoxText(), PopupText(NetworkSender::kWaitingPopup));
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_EQ(NetworkSender::Instance().waitingCount(), 1u);

  server.Release();
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(order, std::vector<std::string>{"user data"});
  ASSERT_TRUE(server.WaitForRequests(2));
  EXPECT_EQ(server.Requests()[1].idHeader, "20084");
  EXPECT_EQ(OpenBoxText(), PopupText(NetworkSender::kWaitingPopup));
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(order, (std::vector<std::string>{"user data", "score"}));
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 9);
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_FALSE(NetworkSender::Instance().busy);
}

// A request sent without the waiting box that the transport cannot answer (here: status 500)
// has no time-out to tell of it. One that only asks is sent again once at once; failing again, its
// pop-up, held while the pop-up it was sent under is open, offers to try again. One that changes
// something is not sent again: its pop-up says it may not have been done.
TEST_F(BoxRoadTest, ARequestWithoutTheWaitingBoxThatGetsNoAnswerIsToldOfOnceNoPopupIsOpen) {
  const auto failed = [&](size_t requests) {
    return server.WaitForRequests(requests) && WaitFor([] { return !NetworkSender::Instance().busy; });
  };
  constexpr int32_t kConfirm = 105;
  BoxManager::showMessageByID(kConfirm);
  NetworkSender::Instance().RecieveUserInfo(Recorder());
  ASSERT_TRUE(failed(1));
  NetManager::update();
  ASSERT_TRUE(failed(2));
  NetManager::update();
  EXPECT_EQ(OpenBoxText(), PopupText(kConfirm));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  NetManager::update();
  EXPECT_EQ(OpenBoxText(), PopupText(BoxManager::kNoConnectionPopup));
  server.Answer(20004, {"20008", BoxUserDataReply(), "t"});
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(server.Requests().size(), 3u);

  std::shared_ptr<PacketDistributed> read = PacketDistributed::CreatePacket(20061);
  static_cast<msg::CSMailRead&>(*read).SetMail_id(4);
  NetworkSender::Instance().send(Recorder(), read, false);
  ASSERT_TRUE(failed(4));
  NetManager::update();
  EXPECT_EQ(OpenBoxText(), PopupText(BoxManager::kNoConnectionChangePopup));
  world.StepUntil([] { return false; }, 1.0f);
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_EQ(calls, std::vector<bool>{true});
}

}  // namespace
