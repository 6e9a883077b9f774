// Hostile or odd replies over real loopback servers: each leaves the next request working.
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>

#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "OutOfMemory.h"
#include "RawSocketServer.h"
#include "core/roots/BoxManager.h"
#include "engine/Debug.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

using namespace card_net;
namespace msg = kelgame::message;

namespace {

constexpr int32_t kHardenedMailRead = 20061;
constexpr const char* kMailReadReplyId = "20062";

std::shared_ptr<PacketDistributed> HardenedMailRead() {
  std::shared_ptr<PacketDistributed> packet = PacketDistributed::CreatePacket(kHardenedMailRead);
  static_cast<msg::CSMailRead&>(*packet).SetMail_id(5);
  return packet;
}

std::string HardenedMailReadReply() {
  msg::SCMailRead reply;
  reply.SetState(1);
  const std::vector<uint8_t> bytes = reply.ToByteArray();
  return std::string(bytes.begin(), bytes.end());
}

// A raw reply with the given extra header lines and the mail-read reply body.
std::string RawReply(const std::string& headerLines) {
  const std::string body = HardenedMailReadReply();
  return "HTTP/1.1 200 OK\r\n" + headerLines + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

size_t ErrorLines() { return eng::Debug::Count(eng::LogType::Error); }

class TransportHardeningTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    server.Answer(kHardenedMailRead, {kMailReadReplyId, {}, "token-1"});
    // A working first exchange, so that the session holds a token to keep.
    ExpectRequestWorks(server.url());
    ASSERT_EQ(HTTPClientAPI::sessionId(), "token-1");
  }

  // One request to that address is answered, applied and ends its request.
  void ExpectRequestWorks(const std::string& url) {
    HTTPClientAPI::serverUri = url;
    calls.clear();
    NetworkSender::Instance().send(Recorder(), HardenedMailRead(), false);
    ASSERT_TRUE(WaitForReplyOrEnd());
    NetManager::tick();
    EXPECT_EQ(calls, std::vector<bool>{true}) << url;
    EXPECT_FALSE(NetworkSender::Instance().busy);
  }
};

// Its request ends as the reply is dispatched, with one line that names the request and the size,
// its callback hears false, and the pop-up says the answer was too large; asked again it would be
// as large again.
TEST_F(TransportHardeningTest, AReplyOverTheLimitEndsItsRequestAndItsCallbackHearsFalse) {
  LoopbackServer huge([](const httplib::Request&, httplib::Response& res) {
    res.set_header(HTTPClientAPI::MessageIdHeader, kMailReadReplyId);
    res.set_content(std::string(HTTPClientAPI::maxReplyBytes + 1, '\0'), "application/octet-stream");
  });
  HTTPClientAPI::serverUri = huge.url();
  calls.clear();
  eng::Debug::Clear();
  NetworkSender::Instance().send(Recorder(), HardenedMailRead(), true);
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_FALSE(NetworkSender::Instance().busy);
  EXPECT_EQ(NetManager::pendingCount(), 0u);
  std::vector<std::string> failures;
  for (const auto& entry : eng::Debug::Entries())
    if (entry.type == eng::LogType::Error) failures.push_back(entry.message);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("CSMailRead (20061)"), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("reply of 1048577 bytes is larger than the 1048576 bytes taken"), std::string::npos)
      << failures[0];
  EXPECT_EQ(OpenBoxText(), QvGame::Table::TableManager::GetPopupByID(BoxManager::kAnswerTooLargePopup)->get_Content());
  ExpectRequestWorks(server.url());
}

TEST_F(TransportHardeningTest, ASessionHeaderWithAControlCharacterIsRefusedAndTheReplyStillApplies) {
  for (const char* bad : {"evil\rX-Other: 1", "evil\x01", "a\tb"}) {
    RawSocketServer raw(
        RawReply(std::string("X-Message-Id: ") + kMailReadReplyId + "\r\nX-Session-Id: " + bad + "\r\n"));
    const size_t errors = ErrorLines();
    ExpectRequestWorks(raw.url());
    EXPECT_EQ(HTTPClientAPI::sessionId(), "token-1");
    EXPECT_GT(ErrorLines(), errors);
  }
  // Only the value was refused: the next request still carries the kept token.
  ExpectRequestWorks(server.url());
  ASSERT_TRUE(server.WaitForRequests(2));
  EXPECT_EQ(server.Requests().back().session, "token-1");
}

// A token the server would refuse in every later request is not taken; one at the limit is.
TEST_F(TransportHardeningTest, ASessionHeaderOverTheLimitIsNotTaken) {
  const size_t limit = HTTPClientAPI::kMaxSessionBytes;
  for (const size_t length : {limit, limit + 1, size_t{9000}}) {
    SCOPED_TRACE(length);
    const std::string kept = HTTPClientAPI::sessionId();
    const std::string offered(length, 'k');
    server.Answer(kHardenedMailRead, {kMailReadReplyId, {}, offered});
    const size_t errors = ErrorLines();
    ExpectRequestWorks(server.url());
    const bool taken = length <= limit;
    EXPECT_EQ(HTTPClientAPI::sessionId(), taken ? offered : kept);
    EXPECT_EQ(ErrorLines() > errors, !taken);

    // The next request carries the token kept and is answered.
    server.Answer(kHardenedMailRead, {kMailReadReplyId, {}, HTTPClientAPI::sessionId()});
    const std::string carried = HTTPClientAPI::sessionId();
    ExpectRequestWorks(server.url());
    EXPECT_EQ(server.Requests().back().session, carried);
  }
}

// Only a 200 carries a game reply: a redirect or an empty status with an id header and a new
// token is a failed request that leaves the session as it was.
TEST_F(TransportHardeningTest, ARedirectOrAnEmptyStatusWithAnIdHeaderIsNotApplied) {
  const std::string headers = std::string("X-Message-Id: ") + kMailReadReplyId + "\r\nX-Session-Id: token-3\r\n";
  const std::string body = HardenedMailReadReply();
  for (const std::string& reply : {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\n" + headers +
                                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
                                   "HTTP/1.1 204 No Content\r\n" + headers + "\r\n"}) {
    SCOPED_TRACE(reply.substr(0, reply.find('\r')));
    RawSocketServer raw(reply);
    HTTPClientAPI::serverUri = raw.url();
    const size_t errors = ErrorLines();
    calls.clear();
    NetworkSender::Instance().send(Recorder(), HardenedMailRead(), false);
    ASSERT_TRUE(WaitFor([] { return !NetworkSender::Instance().busy.load(); }));
    NetManager::tick();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(NetManager::pendingCount(), 0u);
    EXPECT_EQ(HTTPClientAPI::sessionId(), "token-1");
    EXPECT_GT(ErrorLines(), errors);
    ExpectRequestWorks(server.url());
  }
}

// The handler the post installs runs out of memory as it copies the reply's session token (the
// copy made as the reply was read is let through): the request ends as a failed one, the
// session stays as it was, and the next request works.
TEST_F(TransportHardeningTest, ACompletionHandlerThatThrowsEndsItsRequestAsFailed) {
  const std::string token(1234, 't');
  RawSocketServer raw(
      RawReply(std::string("X-Message-Id: ") + kMailReadReplyId + "\r\nX-Session-Id: " + token + "\r\n"));
  HTTPClientAPI::serverUri = raw.url();
  calls.clear();
  eng::Debug::Clear();
  OutOfMemory::FailAllocation(token.size() + 1, 1);
  NetworkSender::Instance().send(Recorder(), HardenedMailRead(), false);
  const bool ended = WaitFor([] { return !NetworkSender::Instance().busy.load(); });
  const bool thrown = !OutOfMemory::Armed();
  OutOfMemory::Disarm();
  ASSERT_TRUE(ended);
  ASSERT_TRUE(thrown);
  NetManager::tick();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(NetManager::pendingCount(), 0u);
  EXPECT_EQ(HTTPClientAPI::sessionId(), "token-1");
  std::vector<std::string> failures;
  for (const auto& entry : eng::Debug::Entries())
    if (entry.type == eng::LogType::Error) failures.push_back(entry.message);
  EXPECT_EQ(failures, (std::vector<std::string>{"request ended without a reply: CSMailRead (20061): its reply was "
                                                "not taken: completion handler failed: std::bad_alloc"}));
  ExpectRequestWorks(server.url());
}

TEST_F(TransportHardeningTest, AnIdHeaderWithSpaceAroundIsRead) {
  RawSocketServer raw(RawReply(std::string("X-Message-Id:  ") + kMailReadReplyId + " \r\nX-Session-Id: token-2 \r\n"));
  ExpectRequestWorks(raw.url());
  EXPECT_EQ(HTTPClientAPI::sessionId(), "token-2");
  ExpectRequestWorks(server.url());
}

// The waiting box's time-out frees the sender; the re-sent request is then in flight when the
// first transfer fails at last.
TEST_F(TransportHardeningTest, ALateFailureOfAnEarlierTransferLeavesTheNewerRequestInFlight) {
  std::mutex lock;
  std::condition_variable changed;
  bool arrived = false;
  bool fail = false;
  LoopbackServer slow([&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock<std::mutex> guard(lock);
    arrived = true;
    changed.notify_all();
    changed.wait(guard, [&] { return fail; });
    res.status = 500;
  });
  HTTPClientAPI::serverUri = slow.url();
  calls.clear();
  NetworkSender::Instance().send(Recorder(), HardenedMailRead(), true);
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(5), [&] { return arrived; }));
  }
  NetworkSender::Instance().sendFinish(false);  // a time-out, and the request sent again

  server.Answer(kHardenedMailRead, {kMailReadReplyId, {}, "token-1", 200, true});
  HTTPClientAPI::serverUri = server.url();
  NetworkSender::Instance().send(NetworkSender::Instance().last().request);
  ASSERT_TRUE(server.WaitForRequests(2));
  const size_t warnings = eng::Debug::Count(eng::LogType::Warning);
  {
    std::lock_guard<std::mutex> guard(lock);
    fail = true;
  }
  changed.notify_all();
  ASSERT_TRUE(WaitFor([&] { return eng::Debug::Count(eng::LogType::Warning) > warnings; }));
  EXPECT_TRUE(NetworkSender::Instance().busy);

  server.Release();
  ASSERT_TRUE(WaitForReplyOrEnd());
  NetManager::tick();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_FALSE(NetworkSender::Instance().busy);
  server.Answer(kHardenedMailRead, {kMailReadReplyId, {}, "token-1"});
  ExpectRequestWorks(server.url());
}

}  // namespace
