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
#include "player/AccountPrefKeys.h"
#include "player/Obj_MyselfPlayer.h"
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

TEST_F(BoxRoadTest, FailedRequestLeavesTheWaitingBoxToItsTimeOut) {
  server.Answer(20084, {"-1", {}, "t"});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(OpenBoxText(), PopupText(104));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(NetworkSender::Instance().busy);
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
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));  // outside a finished tutorial: ask again
  ASSERT_TRUE(server.WaitForRequests(2));
  EXPECT_EQ(server.Requests()[1].body, server.Requests()[0].body);
  server.Release();
  ASSERT_TRUE(WaitFor([] { return NetManager::pendingCount() == 2; }));
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 21);
  EXPECT_FALSE(NetworkSender::Instance().busy);
}

// The login is never remembered: when it times out, the no-answer box's button sends nothing,
// not the request remembered before it.
TEST_F(BoxRoadTest, ALoginThatTimesOutOffersNoReSend) {
  server.Answer(20084, {"20085", BoxScoreReply(2), "t"});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  server.Answer(20002, {"20003", msg::SCLoginRet{}.ToByteArray(), "t", 200, true});
  NetworkSender::Instance().Login(Recorder(), "555", 0);
  ASSERT_TRUE(server.WaitForRequests(2));
  world.RunFor(16.0f);
  ASSERT_EQ(OpenBoxText(), PopupText(19));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(BoxRoadTest, ServerErrorShowsItsPopupAndNeverCallsBack) {
  server.Answer(20084, {"20049", ErrorReply(15), "t"});  // code 15 maps to Popup row 7
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(OpenBoxText(), PopupText(7));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_FALSE(UIListener::Instance().waiting);
  // The callback stays set for a later reply; only this one was not reported.
  EXPECT_TRUE(UIListener::Instance().callback);
}

TEST_F(BoxRoadTest, DroppedSessionLogsInAgainAndResendsTheRequestThatMetIt) {
  eng::PlayerPrefs::SetString(std::string(AccountPrefKeys::GuestAccountIdKey), "555");
  HTTPClientAPI::setSessionId("old-token");
  server.Answer(20084, {"20001", {}, "dropped-token"});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(OpenBoxText(), PopupText(20));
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
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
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

}  // namespace
