// One request's road: sender, transport, reply queue, dispatch and callback, over a real
// loopback server.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "NetTestSupport.h"
#include "RawSocketServer.h"
#include "core/roots/BoxManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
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

// The encoding without the check of required fields, as a careless server may send it.
std::vector<uint8_t> Unchecked(const PacketDistributed& message) {
  std::vector<uint8_t> out(static_cast<size_t>(message.SerializedSize()));
  google::protobuf::io::ArrayOutputStream array(out.data(), static_cast<int>(out.size()));
  google::protobuf::io::CodedOutputStream stream(&array);
  message.WriteTo(stream);
  return out;
}

size_t Errors() { return eng::Debug::Count(eng::LogType::Error); }

// Whether an error line holds the text.
bool ErrorSays(const std::string& text) {
  for (const auto& entry : eng::Debug::Entries())
    if (entry.type == eng::LogType::Error && entry.message.find(text) != std::string::npos) return true;
  return false;
}

// The built-in tables as the client reads them, with one table's file damaged: the copy that
// ships is what the client falls back on, so its damage cannot be put aside.
class DamagedTable {
 public:
  DamagedTable(const std::string& base, const std::string& firstLine) : original_(eng::Application::resourcesPath()) {
    static std::atomic<int> serial{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("damaged-tables-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder_);
    std::filesystem::copy(std::filesystem::path(original_) / "tables", folder_ / "tables");
    const std::filesystem::path file = folder_ / "tables" / (base + ".txt");
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::ofstream(file, std::ios::trunc) << firstLine << "\n" << text.str();
    eng::Application::SetResourcesPath(folder_.string());
    QvGame::Table::TableManager::ResetAll();
  }
  ~DamagedTable() {
    eng::Application::SetResourcesPath(original_);
    QvGame::Table::TableManager::ResetAll();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::string original_;
  std::filesystem::path folder_;
};

// A callback whose copies fail once the given number of them have been made: send copies it once
// as it records the request and once as it hands it to the listener.
struct FailingCopies {
  explicit FailingCopies(int allowed) : left(std::make_shared<int>(allowed)) {}
  FailingCopies(const FailingCopies& other) : left(other.left) {
    if ((*left)-- <= 0) throw std::runtime_error("callback copy failed");
  }
  FailingCopies(FailingCopies&&) noexcept = default;
  void operator()(bool) const { ++*calls; }
  std::shared_ptr<int> left;
  std::shared_ptr<int> calls = std::make_shared<int>(0);
};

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

// A request made while another is in flight (a press while a request without the waiting box
// flies) waits: it is not posted, not remembered and shows no box until the first has ended, then
// goes with its own callback and waiting box. Nothing is lost and never are two in flight.
TEST_F(RequestRoadTest, ASecondRequestWhileOneIsInFlightWaitsAndGoesOnceItHasEnded) {
  server.Answer(kMailRead, {"20062", MailReadReply(), "t", 200, true});
  server.Answer(kScoreRequest, {"20085", ScoreReply(6), "t"});
  std::vector<int64_t> second;
  NetworkSender::Instance().send(Recorder(), MailRead(1), false);
  NetworkSender::Instance().send([&](bool) { second.push_back(Obj_MyselfPlayer::GetMe()->pvpScore); }, ScoreRequest(),
                                 true);
  EXPECT_EQ(NetworkSender::Instance().waitingCount(), 1u);
  EXPECT_EQ(NetworkSender::Instance().last().request.packet->getMessageID(), kMailRead);
  EXPECT_FALSE(BoxManager::getCurrentBox());
  ASSERT_TRUE(server.WaitForRequests(1));
  server.Release();
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  // The first one's reply has ended it: the second is out, under its waiting box.
  EXPECT_EQ(NetworkSender::Instance().waitingCount(), 0u);
  EXPECT_EQ(NetworkSender::Instance().last().request.packet->getMessageID(), kScoreRequest);
  EXPECT_EQ(OpenBoxText(), QvGame::Table::TableManager::GetPopupByID(NetworkSender::kWaitingPopup)->get_Content());
  ASSERT_TRUE(server.WaitForRequests(2));
  EXPECT_EQ(server.Requests()[1].idHeader, std::to_string(kScoreRequest));
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(second, std::vector<int64_t>{6});
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_EQ(Errors(), 0u);
}

// Each step of send that can throw before the post, met as a player meets it: a damaged Popup
// table as the waiting box is shown, a callback that cannot be copied. The request ends unsent,
// and the next one goes out and is answered.
TEST_F(RequestRoadTest, NothingThatFailsBeforeThePostLeavesTheSenderInFlight) {
  server.Answer(kScoreRequest, {"20085", ScoreReply(4), "t"});
  const struct {
    const char* step;
    bool damagedPopups;
    int copiesAllowed;
  } cases[] = {
      {"showing the waiting box", true, 2},
      {"recording it", false, 0},
      {"handing its callback to the listener", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    std::optional<DamagedTable> damage;
    if (c.damagedPopups) damage.emplace("Popup", "1\tOnly two\tcells");
    eng::Debug::Clear();
    const size_t posted = server.Requests().size();
    FailingCopies failing(c.copiesAllowed);
    const std::shared_ptr<int> called = failing.calls;
    NetworkSender::Instance().send(std::move(failing), ScoreRequest(), true);
    EXPECT_TRUE(ErrorSays("CSAskScoreShopFresh (20084)"));
    EXPECT_TRUE(ErrorSays("not sent: " + std::string(c.step) + " failed"));
    EXPECT_FALSE(NetworkSender::Instance().busy);
    EXPECT_FALSE(BoxManager::getCurrentBox());
    EXPECT_FALSE(UIListener::Instance().waiting);
    EXPECT_EQ(server.Requests().size(), posted);

    // Without the waiting box, so that a damaged Popup table is no obstacle.
    calls.clear();
    NetworkSender::Instance().send(Recorder(), ScoreRequest(), false);
    ASSERT_TRUE(WaitForReplyOrEnd());
    NetManager::tick();
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(*called, 1) << "the caller hears it was not sent";
  }
}

// A table fault met as the reply is applied (the Card table read for the cards of a user-data
// reply) ends the request at once, without its callback: its waiting box gives way to the pop-up
// of an answer that could not be read, no "did not answer" follows, and the next request is
// answered.
TEST_F(RequestRoadTest, AReplyThatCannotBeAppliedEndsItsRequestAtOnce) {
  DamagedTable damage("Card", "1001\tshort row");
  msg::SCAskUserData data;
  msg::CardInfo card;
  card.SetCardId(7);
  card.SetTemplateId(1001);
  data.MutableBagData().SetBagCapacity(10);
  data.MutableBagData().AddCardInfo(card);
  server.Answer(20004, {"20008", Unchecked(data), "t"});
  NetworkSender::Instance().GetUserInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  eng::Debug::Clear();
  NetManager::tick();
  EXPECT_TRUE(ErrorSays("reply SCAskUserData (20008) cannot be read and is not applied: its handling failed: "));
  EXPECT_TRUE(ErrorSays("Card"));
  EXPECT_EQ(Errors(), 1u) << "one line for one failure";
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(NetworkSender::Instance().busy);
  const std::string unreadable =
      QvGame::Table::TableManager::GetPopupByID(BoxManager::kUnreadableAnswerPopup)->get_Content();
  EXPECT_EQ(OpenBoxText(), unreadable);
  world.RunFor(16.0f);
  EXPECT_EQ(OpenBoxText(), unreadable);
  BoxManager::removeMessage();

  server.Answer(kScoreRequest, {"20085", ScoreReply(6), "t"});
  NetworkSender::Instance().FreshPvPShopInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 6);
}

// Requests are told apart at the server by the client's port: no connection is used twice.
TEST_F(RequestRoadTest, TwoRequestsInARowOpenTwoConnections) {
  server.Answer(kScoreRequest, {"20085", ScoreReply(1), "t"});
  for (int i = 0; i < 2; ++i) {
    NetworkSender::Instance().send(Recorder(), ScoreRequest(), false);
    ASSERT_TRUE(WaitForReplyOrEnd());
    NetManager::tick();
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
  const auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].remotePort, seen[1].remotePort);
}

// A user-data reply as large as the reply limit admits, of cards without a template: the bag
// takes them, and the model's report of them is one line.
TEST_F(RequestRoadTest, AReplyOfManyBadRecordsWritesOneLine) {
  msg::SCAskUserData data;
  data.MutableBagData().SetBagCapacity(10);
  // An empty card is its tag and a zero length; the bag's length may grow by two bytes.
  const size_t cards = (HTTPClientAPI::maxReplyBytes - static_cast<size_t>(data.SerializedSize()) - 2) / 2;
  for (size_t i = 0; i < cards; ++i) data.MutableBagData().AddCardInfo(msg::CardInfo());
  const std::vector<uint8_t> body = Unchecked(data);
  ASSERT_LE(body.size(), HTTPClientAPI::maxReplyBytes);
  server.Answer(20004, {"20008", body, "t"});
  NetworkSender::Instance().GetUserInfo(Recorder());
  ASSERT_TRUE(WaitForReplyOrEnd());
  eng::Debug::Clear();
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->cardBagList.size(), cards);
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(ErrorSays(std::to_string(cards) + " cards name a template that has no Card row"));
}

// After the waiting box's time-out and a re-send, the first request's late success is applied
// but ends nothing and calls nothing, whether it is dispatched alone or in one tick with the
// newer reply; the newer reply ends its request and runs its callback.
TEST_F(RequestRoadTest, ALateSuccessAfterAReSendIsAppliedAndEndsNothing) {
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
    NetworkSender::Instance().sendFinish(false);  // a time-out, and the request sent again
    HTTPClientAPI::serverUri = second.url();
    NetworkSender::Instance().send(NetworkSender::Instance().last().request);
    ASSERT_TRUE(second.WaitForRequests(1));

    first.Release();
    ASSERT_TRUE(WaitFor([] { return NetManager::pendingCount() == 1; }));
    if (!sameTick) {
      NetManager::tick();
      EXPECT_TRUE(scores.empty());
      EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 5);
      EXPECT_TRUE(BoxManager::getCurrentBox()) << "the newer request's waiting box stays";
      // The re-sent request is still the one in flight: a third waits for it.
      EXPECT_TRUE(NetworkSender::Instance().busy);
      NetworkSender::Instance().send(record, MailRead(3), false);
      EXPECT_EQ(second.Requests().size(), 1u);
      EXPECT_EQ(NetworkSender::Instance().waitingCount(), 1u);
      NetworkSender::Instance().forgetWaiting();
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

// The remembered request goes once, with its callback and its waiting box; then nothing is
// remembered.
TEST_F(RequestRoadTest, ReLinkSendsTheRememberedRequestOnceAndForgetsIt) {
  server.Answer(kScoreRequest, {"20085", ScoreReply(3), "t"});
  NetManager::ReLink();  // nothing remembered: nothing sent
  EXPECT_FALSE(NetworkSender::Instance().busy);

  NetManager::lastCallback = Recorder();
  NetManager::lastPacket = ScoreRequest();
  NetManager::lastShowWaiting = true;
  NetManager::ReLink();
  EXPECT_FALSE(NetManager::lastPacket);
  EXPECT_EQ(OpenBoxText(), QvGame::Table::TableManager::GetPopupByID(NetworkSender::kWaitingPopup)->get_Content());
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  NetManager::ReLink();
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->pvpScore, 3);
}

}  // namespace
