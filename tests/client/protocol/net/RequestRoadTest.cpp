// One request's road: sender, transport, reply queue, dispatch and callback, over a real
// loopback server.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "RawSocketServer.h"
#include "engine/Debug.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"

using namespace card_net;
namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {

constexpr int32_t kMailRead = 20061;
constexpr int32_t kScoreRequest = 20084;

std::shared_ptr<PacketDistributed> MailRead(int64_t mailId) {
  std::shared_ptr<PacketDistributed> packet = PacketDistributed::CreatePacket(kMailRead);
  static_cast<msg::CSMailRead&>(*packet).SetMail_id(mailId);
  return packet;
}

std::shared_ptr<PacketDistributed> ScoreRequest() {
  std::shared_ptr<PacketDistributed> packet = PacketDistributed::CreatePacket(kScoreRequest);
  static_cast<msg::CSAskScoreShopFresh&>(*packet).SetGuid(1);
  return packet;
}

std::vector<uint8_t> ScoreReply(int32_t score) {
  msg::SCAskScoreShopFresh reply;
  reply.SetNScore(score);
  return reply.ToByteArray();
}

std::vector<uint8_t> MailReadReply() {
  msg::SCMailRead reply;
  reply.SetState(1);
  return reply.ToByteArray();
}

size_t Errors() { return eng::Debug::Count(eng::LogType::Error); }

using RequestRoadTest = NetTest;

TEST_F(RequestRoadTest, FirstRequestCarriesIdAndEmptySessionAndTheReplyTokenGoesWithTheNext) {
  server.Answer(kMailRead, {"20062", MailReadReply(), "token-1"});
  auto packet = MailRead(77);
  const std::vector<uint8_t> expected = packet->ToByteArray();

  NetworkSender::Instance().send(Recorder(), packet, false);
  ASSERT_TRUE(WaitForReplyOrEnd());
  EXPECT_TRUE(calls.empty());  // applied only when the tick runs
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_FALSE(NetworkSender::Instance().busy);

  NetworkSender::Instance().send(Recorder(), MailRead(78), false);
  ASSERT_TRUE(server.WaitForRequests(2));
  const auto requests = server.Requests();
  EXPECT_EQ(requests[0].idHeader, "20061");
  EXPECT_EQ(requests[0].session, "");
  EXPECT_EQ(requests[0].body, expected);
  EXPECT_EQ(requests[1].session, "token-1");
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RequestRoadTest, ASecondRequestWhileOneIsInFlightIsDropped) {
  server.Answer(kMailRead, {"20062", {}, "t", 200, true});
  std::vector<bool> dropped;
  NetworkSender::Instance().send(Recorder(), MailRead(1), true);
  NetworkSender::Instance().send([&](bool ok) { dropped.push_back(ok); }, ScoreRequest(), true);
  EXPECT_EQ(Errors(), 1u);
  // The dropped request is not remembered either.
  EXPECT_EQ(NetManager::lastPacket->getMessageID(), kMailRead);
  server.Release();
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

// After the waiting box's time-out and a re-send, the first request's late success ends
// nothing and calls nothing, whether it is dispatched alone or in one tick with the newer reply.
TEST_F(RequestRoadTest, ALateSuccessAfterAReSendIsDroppedAndOnlyTheNewerReplyApplies) {
  for (const bool sameTick : {false, true}) {
    SCOPED_TRACE(sameTick ? "both replies in one tick" : "the late reply dispatched first");
    Obj_MyselfPlayer::GetMe()->pvpScore = 0;
    ScriptedServer first;
    ScriptedServer second;
    first.Answer(kScoreRequest, {"20085", ScoreReply(5), "t", 200, true});
    second.Answer(kScoreRequest, {"20085", ScoreReply(7), "t", 200, true});
    std::vector<int64_t> scores;
    auto record = [&](bool) { scores.push_back(Obj_MyselfPlayer::GetMe()->pvpScore); };
    HTTPClientAPI::serverUri = first.url();
    NetworkSender::Instance().send(record, ScoreRequest(), true);
    ASSERT_TRUE(first.WaitForRequests(1));
    NetworkSender::Instance().sendFinish(false);  // what the box's time-out does
    HTTPClientAPI::serverUri = second.url();
    NetManager::ReLink();
    ASSERT_TRUE(second.WaitForRequests(1));

    first.Release();
    ASSERT_TRUE(WaitFor([] { return NetManager::pendingCount() == 1; }));
    if (!sameTick) {
      NetManager::tick();
      EXPECT_TRUE(scores.empty());
      EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 0);
      // The re-sent request is still the one in flight: a third is refused.
      EXPECT_TRUE(NetworkSender::Instance().busy);
      NetworkSender::Instance().send(record, MailRead(3), false);
      EXPECT_EQ(second.Requests().size(), 1u);
    }
    second.Release();
    ASSERT_TRUE(WaitFor([&] { return NetManager::pendingCount() == (sameTick ? 2u : 1u); }));
    NetManager::tick();
    EXPECT_EQ(scores, std::vector<int64_t>{7});
    EXPECT_FALSE(NetworkSender::Instance().busy);
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(RequestRoadTest, FailedRequestIdDropsTheCallbackAndFreesTheSender) {
  server.Answer(kMailRead, {"-1", {}, "token-9"});
  NetworkSender::Instance().send(Recorder(), MailRead(1), true);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_FALSE(UIListener::Instance().callback);
  EXPECT_EQ(HTTPClientAPI::sessionId(), "token-9");
  EXPECT_GE(Errors(), 1u);
}

// Every bad reply ends the request without its callback and with an error log; the next
// request and its reply then work as usual.
TEST_F(RequestRoadTest, BadRepliesEndTheRequestAndLaterRepliesStillWork) {
  RawSocketServer hangUp("");
  RawSocketServer garbage("HTTP/9 nonsense\r\n\r\n");
  struct Case {
    const char* what;
    ScriptedServer::Reply reply;
    std::string uri;
    std::string token;  // the session token after the reply
  } cases[] = {
      {"id header not a number", {"20o62", MailReadReply(), "tok-a"}, "", "tok-a"},
      {"no id header", {"", MailReadReply(), "tok-b"}, "", "tok-b"},
      {"body that does not parse", {"20085", {0x08, 0xFF, 0xFF}, "tok-c"}, "", "tok-c"},
      {"reply id with no class", {"20105", {}, "tok-d"}, "", "tok-d"},
      {"HTTP error status", {"20062", {}, "tok-e", 500}, "", ""},
      {"connection closed", {}, hangUp.url(), ""},
      {"garbage answer", {}, garbage.url(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    eng::Debug::Clear();
    HTTPClientAPI::cleanSessionId();
    server.Answer(kMailRead, c.reply);
    HTTPClientAPI::serverUri = c.uri.empty() ? server.url() : c.uri;
    NetworkSender::Instance().send(Recorder(), MailRead(1), true);
    ASSERT_TRUE(WaitForReplyOrEnd());
    NetManager::tick();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(NetworkSender::Instance().busy);
    EXPECT_GE(Errors(), 1u);
    EXPECT_EQ(HTTPClientAPI::sessionId(), c.token);

    HTTPClientAPI::serverUri = server.url();
    server.Answer(kScoreRequest, {"20085", ScoreReply(3), "tok"});
    NetworkSender::Instance().send(Recorder(), ScoreRequest(), true);
    ASSERT_TRUE(WaitForReplyOrEnd());
    NetManager::tick();
    EXPECT_EQ(calls, std::vector<bool>{true});
  }
}

TEST_F(RequestRoadTest, AServerThatNeverAnswersCannotKeepTheSenderInFlight) {
  HTTPClientAPI::transferTimeoutSeconds = 1;
  server.Answer(kMailRead, {"20062", MailReadReply(), "t", 200, true});  // held until the end
  NetworkSender::Instance().send(Recorder(), MailRead(1), false);
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_TRUE(NetworkSender::Instance().busy);
  ASSERT_TRUE(WaitFor([] { return !NetworkSender::Instance().busy.load(); }));
  NetManager::tick();
  EXPECT_TRUE(calls.empty());
  EXPECT_GE(Errors(), 1u);
}

TEST_F(RequestRoadTest, AnEmptyBodyIsAnEmptyReplyAndIsApplied) {
  Obj_MyselfPlayer::GetMe()->pvpScore = 40;
  server.Answer(kScoreRequest, {"20085", {}, "t"});
  NetworkSender::Instance().send(Recorder(), ScoreRequest(), false);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 0);
}

TEST_F(RequestRoadTest, SessionTokenIsNeverLogged) {
  HTTPClientAPI::setSessionId("secret-token-123");
  server.Answer(kMailRead, {"20062", {}, "secret-token-456"});
  NetworkSender::Instance().send(Recorder(), MailRead(1), false);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  ASSERT_EQ(server.Requests().at(0).session, "secret-token-123");
  for (const auto& entry : eng::Debug::Entries()) {
    EXPECT_EQ(entry.message.find("secret-token"), std::string::npos) << entry.message;
  }
}

TEST_F(RequestRoadTest, ReLinkResendsTheRememberedRequestButNeverTheLogin) {
  server.Answer(kMailRead, {"20062", {}, "t"});
  server.Answer(20002, {"20003", Encode(msg::SCLoginRet{}), "t"});
  NetManager::ReLink();  // nothing remembered yet: nothing sent
  EXPECT_FALSE(NetworkSender::Instance().busy);

  NetworkSender::Instance().send(Recorder(), MailRead(5), true);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  auto login = PacketDistributed::CreatePacket(20002);
  auto& request = static_cast<msg::CSLogin&>(*login);
  request.SetMid("m");
  request.SetVersion("v");
  NetworkSender::Instance().send(nullptr, std::move(login), true);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();

  NetManager::ReLink();
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].idHeader, "20061");
  EXPECT_EQ(requests[2].body, requests[0].body);
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));  // the remembered callback came back
  EXPECT_TRUE(UIListener::Instance().waiting == false);
}

}  // namespace
