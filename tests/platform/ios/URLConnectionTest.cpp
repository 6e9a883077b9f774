/*
 * Drives URLConnection against small servers on the loopback interface and checks what its
 * delegate hears. A test starts a load with a Journal, turns the run loop until a condition holds,
 * then compares the recorded events. Sockets work in real time while time-outs follow the run
 * loop's clock, so tests first wait for real traffic with TurnUntil and then move the clock with
 * Run. TrickleServer adds a body that arrives one byte at a time, on demand.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NativeTestSupport.h"
#include "PingServer.h"
#include "engine/test/World.h"
#include "ios/URLConnection.h"

namespace {

// Records the callbacks in order.
class Journal : public ios::URLConnection::Delegate {
 public:
  // Status and outcome go into one list so that their order can be compared. Bytes are gathered
  // apart in body, since a body may arrive in any number of pieces.
  void DidReceiveResponse(ios::URLConnection&, long status) override {
    events.push_back("response " + std::to_string(status));
  }
  void DidReceiveData(ios::URLConnection&, std::string_view bytes) override { body.append(bytes); }
  void DidFailWithError(ios::URLConnection&, const ios::URLError& e) override {
    events.push_back("failed " + e.description);
  }
  void DidFinishLoading(ios::URLConnection&) override { events.push_back("finished"); }
  std::vector<std::string> events;
  std::string body;
};

// The count is static, covering every connection rather than one, so this holds only once all
// loads have ended. A plain function can be handed straight to TurnUntil.
bool Idle() { return ios::URLConnection::ActiveCount() == 0; }

TEST(URLConnectionTest, ALoadDeliversResponseDataAndFinishOnTheRunLoop) {
  eng::test::World world;
  PingServer server(std::string("{\"status\":1}"));
  auto journal = std::make_shared<Journal>();
  auto c = ios::URLConnection::Start({server.url() + "/x", 10}, journal);
  ASSERT_TRUE(c);
  EXPECT_TRUE(journal->events.empty());  // nothing before a run-loop turn
  ASSERT_TRUE(TurnUntil(Idle));
  EXPECT_EQ(journal->events, (std::vector<std::string>{"response 200", "finished"}));
  EXPECT_EQ(journal->body, "{\"status\":1}");
  EXPECT_EQ(ios::RunLoop::Main().PendingTimers(), 0u);  // the time-out went with it
}

TEST(URLConnectionTest, TheTimeOutFollowsTheRunLoopClockAndCancelStopsEverything) {
  eng::test::World world;
  // Without a reply to give, the server takes the request and leaves the connection waiting.
  PingServer server(std::nullopt);
  auto journal = std::make_shared<Journal>();
  auto c = ios::URLConnection::Start({server.url() + "/x", 10}, journal);
  // Waits until the request has really arrived, so that the clock runs out on a load in progress
  // and not on one still connecting.
  ASSERT_TRUE(TurnUntil([&] { return server.requests() == 1; }));
  ios::RunLoop::Main().Run(10);
  EXPECT_EQ(journal->events, (std::vector<std::string>{"failed The request timed out."}));
  EXPECT_TRUE(Idle());

  auto quiet = std::make_shared<Journal>();
  auto d = ios::URLConnection::Start({server.url() + "/y", 10}, quiet);
  ASSERT_TRUE(TurnUntil([&] { return server.requests() == 2; }));
  d->Cancel();
  EXPECT_TRUE(Idle());
  // Twice the time-out passes, so a timer left behind by Cancel would show up as a failure event.
  ios::RunLoop::Main().Run(20);
  EXPECT_TRUE(quiet->events.empty());
  EXPECT_EQ(quiet.use_count(), 1);  // the connection let its delegate go
}

// Answers one request with the headers of a body of `pieces` bytes, then sends one byte each time
// Send is called (after the client has connected).
class TrickleServer {
 public:
  explicit TrickleServer(int pieces) : pieces_(pieces) {
    // The port in the zeroed address is 0, which lets the system choose a free one; getsockname
    // reads it back for url(). Listening starts before the thread does, so a client may connect as
    // soon as the constructor returns.
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(listener_);
      throw std::runtime_error("cannot bind a loopback port");
    }
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(listener_, 1);
    // Accepting blocks, so it happens off the test's thread, which has to keep turning the run
    // loop. The head promises pieces_ bytes but sends none of them; they come from Send.
    thread_ = std::thread([this] {
      client_ = accept(listener_, nullptr, nullptr);
      char request[4096];
      (void)!recv(client_, request, sizeof request, 0);
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(pieces_) + "\r\n\r\n";
      (void)!send(client_, head.data(), head.size(), MSG_NOSIGNAL);
    });
  }
  ~TrickleServer() {
    // Joining waits for the accept to return, so a client must have connected before the server is
    // destroyed.
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }
  void Send() {
    // The thread writes client_, and the join makes that value visible here and guarantees that
    // the head went out before the first byte. Later calls find the thread already joined.
    if (thread_.joinable()) thread_.join();
    (void)!send(client_, "x", 1, MSG_NOSIGNAL);
  }

 private:
  int pieces_;
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(URLConnectionTest, TheTimeOutLimitsIdleTimeNotAnActiveTransfer) {
  eng::test::World world;
  // Four bytes are promised and only three are sent, so the load cannot finish by itself and must
  // end by timing out.
  TrickleServer server(4);
  auto journal = std::make_shared<Journal>();
  auto c = ios::URLConnection::Start({server.url(), 10}, journal);
  ASSERT_TRUE(c);
  ASSERT_TRUE(TurnUntil([&] { return !journal->events.empty(); }));  // the response line and headers
  // Three bytes, 8 s apart: 24 s in all, never 10 s without news.
  for (int i = 1; i <= 3; ++i) {
    server.Send();
    // The byte has to reach the delegate before the clock moves, because its arrival is what
    // starts the idle time afresh.
    ASSERT_TRUE(TurnUntil([&] { return journal->body.size() == static_cast<size_t>(i); }));
    ios::RunLoop::Main().Run(8);
    EXPECT_FALSE(Idle()) << i;
  }
  EXPECT_EQ(journal->events, (std::vector<std::string>{"response 200"}));
  // Then silence: 10 s later it has timed out.
  ios::RunLoop::Main().Run(2);
  // The last byte came 8 s before the loop ended, so 2 s more make the full 10 s of idle time.
  EXPECT_EQ(journal->events, (std::vector<std::string>{"response 200", "failed The request timed out."}));
  EXPECT_TRUE(Idle());
}

TEST(URLConnectionTest, AClosedPortFailsWithoutNamingTheAddress) {
  eng::test::World world;
  const int port = PingServer::ClosedPort();
  auto journal = std::make_shared<Journal>();
  // The returned connection is not kept, yet its failure must still reach the journal.
  ASSERT_TRUE(ios::URLConnection::Start({"http://127.0.0.1:" + std::to_string(port) + "/x", 10}, journal));
  ASSERT_TRUE(TurnUntil(Idle));
  ASSERT_EQ(journal->events.size(), 1u);
  // A search from the end limited to position 0 is a prefix test: the single event has to be a
  // failure.
  EXPECT_EQ(journal->events[0].rfind("failed ", 0), 0u);
  EXPECT_EQ(journal->events[0].find("127.0.0.1"), std::string::npos);
  EXPECT_EQ(journal->events[0].find(std::to_string(port)), std::string::npos);
}

TEST(URLConnectionTest, OnlyLoopbackHostsOverHttpAreLoaded) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8/x", true},    {"https://127.9.9.9/x", true}, {"http://localhost/x", true},
      {"http://[::1]:80/x", true},       {"http://192.0.2.7/x", false}, {"http://127.0.0.1.example/x", false},
      {"ftp://127.0.0.1/x", false},      {"file:///etc/passwd", false}, {"not an address", false},
      {"http://user@10.0.0.1/x", false},
  };
  for (const auto& [url, loopback] : cases) EXPECT_EQ(ios::URLConnection::IsLoopbackAddress(url), loopback) << url;
}

}  // namespace
