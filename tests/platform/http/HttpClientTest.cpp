/*
 * Runs the HTTP client against servers inside the test process and checks what its completion
 * handler is given. Post is the usual path: it creates a client, adds the headers, starts the
 * upload and blocks on a promise that the handler fulfils. LoopbackServer answers where a
 * well-formed HTTP exchange will do, RawSocketServer where the exact bytes matter or the answer
 * must be missing or malformed. Tests that cancel, throw from a handler or start an upload twice
 * drive a client directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "LoopbackServer.h"
#include "RawSocketServer.h"
#include "http/HttpClient.h"
#include "http/WebException.h"

using http::HttpClient;
using http::HttpResult;

namespace {

// The thread id is taken inside the handler, so a test can tell whether the handler ran on its own
// thread or another.
struct Outcome {
  HttpResult result;
  std::thread::id thread;
};

// Posts and waits for the completion handler.
Outcome Post(const std::string& url, std::vector<uint8_t> body,
             std::vector<std::pair<std::string, std::string>> headers = {}) {
  auto client = HttpClient::Create();
  for (auto& [name, value] : headers) client->AddHeader(name, value);
  std::promise<Outcome> done;
  // The handler writes to a promise on this stack frame, so Post must not return before the
  // handler has run. A second completion would make set_value throw std::future_error.
  client->SetCompleted([&done](HttpClient&, const HttpResult& result) {
    done.set_value({result, std::this_thread::get_id()});
  });
  client->UploadDataAsync(url, std::move(body));
  // Waits without a time limit: a transfer that never completes hangs the test instead of failing
  // it.
  return done.get_future().get();
}

TEST(HttpClientTest, PostsBodyAndHeadersAndReturnsReplyOnWorkerThread) {
  // The server runs its handler on its own thread, so the seen values are written and read under
  // this lock.
  std::mutex seenLock;
  std::string seenBody, seenId, seenSession;
  LoopbackServer server([&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(seenLock);
    seenBody = req.body;
    seenId = req.get_header_value("X-Msg-Id");
    seenSession = req.get_header_value("X-Session");
    res.set_header("X-Session", "token-2");
    // The length is given because the body starts with a zero byte; built from the bare literal,
    // the string would end there and be empty. Two control bytes and the five letters make 7.
    res.set_content(std::string("\x00\x01reply", 7), "application/octet-stream");
  });
  const std::vector<uint8_t> body{0x08, 0x00, 0xFF, 0x10};
  Outcome out = Post(server.url(), body, {{"X-Msg-Id", "20030"}, {"X-Session", ""}});

  EXPECT_NE(out.thread, std::this_thread::get_id());
  ASSERT_TRUE(out.result.body.has_value()) << out.result.error;
  EXPECT_EQ(*out.result.body, (std::vector<uint8_t>{0, 1, 'r', 'e', 'p', 'l', 'y'}));
  EXPECT_EQ(out.result.status, 200);
  // The lookup uses lower case although the server sent X-Session, so header names must match
  // without regard to case.
  EXPECT_EQ(out.result.Header("x-session"), std::optional<std::string>("token-2"));
  EXPECT_FALSE(out.result.Header("X-Missing").has_value());
  std::lock_guard<std::mutex> lock(seenLock);
  EXPECT_EQ(seenBody, std::string("\x08\x00\xFF\x10", 4));
  EXPECT_EQ(seenId, "20030");
  // get_header_value also returns an empty string for an absent header, so this line alone does
  // not show that the header was sent; the next test looks at the raw bytes for that.
  EXPECT_EQ(seenSession, "");
}

TEST(HttpClientTest, HeaderWithEmptyValueIsStillSent) {
  RawSocketServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  Outcome out = Post(server.url(), {7}, {{"X-Session", ""}});
  ASSERT_TRUE(out.result.body.has_value()) << out.result.error;
  // The line breaks on both sides make this match a whole header line with nothing after the
  // colon, not part of a longer one.
  EXPECT_NE(server.lastRequestHead().find("\r\nX-Session:\r\n"), std::string::npos) << server.lastRequestHead();
}

TEST(HttpClientTest, EmptyReplyBodyIsABodyNotAFailure) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  Outcome out = Post(server.url(), {});
  // has_value() is what separates success from failure; an empty vector inside the optional is
  // still a successful reply.
  ASSERT_TRUE(out.result.body.has_value()) << out.result.error;
  EXPECT_TRUE(out.result.body->empty());
}

TEST(HttpClientTest, FailedTransfersCompleteWithoutBody) {
  LoopbackServer errorServer([](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  RawSocketServer hangUp("");
  RawSocketServer garbage("this is not HTTP\r\n\r\n");
  std::string closedPort;
  {
    // The server lives just long enough to be given a port. Once the block ends its listener is
    // closed, and the copied URL leads to a port where connecting is refused.
    RawSocketServer gone("");
    closedPort = gone.url();
  }
  struct Case {
    const char* what;
    std::string url;
  } cases[] = {
      {"HTTP error status", errorServer.url()},
      {"connection closed without answer", hangUp.url()},
      {"garbage answer", garbage.url()},
      {"nobody listening", closedPort},
  };
  for (const Case& c : cases) {
    Outcome out = Post(c.url, {1, 2, 3});
    EXPECT_FALSE(out.result.body.has_value()) << c.what;
    EXPECT_FALSE(out.result.error.empty()) << c.what;
    // A failure must not look like a cancellation, as both arrive without a body.
    EXPECT_FALSE(out.result.cancelled) << c.what;
  }
}

TEST(HttpClientTest, CancelEndsATransferThatNeverAnswers) {
  std::mutex lock;
  std::condition_variable release;
  bool released = false;
  LoopbackServer server([&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock<std::mutex> guard(lock);
    // Holds the reply back until the test sets released, so the transfer cannot finish by itself
    // before it is cancelled.
    release.wait(guard, [&] { return released; });
    res.set_content("late", "text/plain");
  });
  auto client = HttpClient::Create();
  std::promise<HttpResult> done;
  client->SetCompleted([&](HttpClient&, const HttpResult& result) { done.set_value(result); });
  client->UploadDataAsync(server.url(), {1});
  auto future = done.get_future();
  // Shows that the transfer is still pending after 200 ms, so the completion seen below comes from
  // CancelAsync.
  EXPECT_EQ(future.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  client->CancelAsync();
  HttpResult result = future.get();
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.body.has_value());
  {
    // The server's destructor joins its threads, so the waiting handler must be let go before the
    // test returns. The server is declared after the mutex and the condition variable and is
    // therefore destroyed before them.
    std::lock_guard<std::mutex> guard(lock);
    released = true;
  }
  release.notify_all();
}

TEST(HttpClientTest, HeaderValuesAreTrimmedOnBothSides) {
  // X-Message-Id has two spaces before its value and a space and a tab after it, and must come out
  // as 20085. X-Empty holds a single space and must come out present but empty.
  RawSocketServer server("HTTP/1.1 200 OK\r\nX-Message-Id:  20085 \t\r\nX-Empty: \r\nContent-Length: 0\r\n\r\n");
  Outcome out = Post(server.url(), {1});
  ASSERT_TRUE(out.result.body.has_value()) << out.result.error;
  EXPECT_EQ(out.result.Header("X-Message-Id"), std::optional<std::string>("20085"));
  EXPECT_EQ(out.result.Header("X-Empty"), std::optional<std::string>(""));
}

// The limit is on the bytes buffered, whatever the reply declares or how it is chunked.
TEST(HttpClientTest, AReplyOverTheSizeLimitFailsAndTheNextTransferWorks) {
  LoopbackServer server([](const httplib::Request& req, httplib::Response& res) {
    // The request itself says how large the reply should be, so one server covers all the cases.
    const size_t size = std::stoul(req.get_header_value("X-Size"));
    if (req.has_header("X-Chunked")) {
      res.set_chunked_content_provider("application/octet-stream", [size](size_t offset, httplib::DataSink& sink) {
        // The provider is called again with the offset reached so far until it reports done. A
        // size of 5000 would go out as a block of 4096, then one of 904, then the end. No total
        // length is declared on this path.
        if (offset >= size) {
          sink.done();
          return true;
        }
        const std::string block(std::min<size_t>(4096, size - offset), 'x');
        return sink.write(block.data(), block.size());
      });
    } else {
      res.set_content(std::string(size, 'x'), "application/octet-stream");
    }
  });
  const size_t limit = HttpClient::kDefaultMaxReplyBytes;
  struct Case {
    size_t size;
    bool chunked;
    bool fits;
  } cases[] = {{limit, false, true}, {limit + 1, false, false}, {limit, true, true}, {3 * limit, true, false}};
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> headers{{"X-Size", std::to_string(c.size)}};
    if (c.chunked) headers.emplace_back("X-Chunked", "1");
    Outcome out = Post(server.url(), {1}, headers);
    EXPECT_EQ(out.result.body.has_value(), c.fits) << c.size << (c.chunked ? " chunked" : "");
    // Checks the body again because the EXPECT above does not stop the test, and reading an empty
    // optional would be undefined.
    if (c.fits && out.result.body) {
      EXPECT_EQ(out.result.body->size(), c.size);
    }
    if (!c.fits) {
      EXPECT_NE(out.result.error.find("larger than"), std::string::npos) << out.result.error;
    }
  }
}

// What the completion handler throws reaches the failure handler, so the request it served can
// be ended; what that one throws in turn ends nothing either.
TEST(HttpClientTest, AThrowingHandlerIsReportedAndDoesNotEndTheWorkers) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  std::mutex lock;
  std::vector<std::string> failures;
  for (int i = 0; i < 3; ++i) {
    // The local client pointer goes away at the end of each pass without waiting for its transfer,
    // so the three transfers may overlap and their handlers need the lock.
    auto client = HttpClient::Create();
    client->SetCompleted([](HttpClient&, const HttpResult&) { throw std::runtime_error("handler failed"); });
    client->SetHandlerFailed([&, i](HttpClient&, const std::string& what) {
      {
        std::lock_guard<std::mutex> guard(lock);
        failures.push_back(what);
      }
      // Throws only after the message is stored, so the first pass still counts among the three
      // failures.
      if (i == 0) throw std::runtime_error("so did its failure handler");
    });
    client->UploadDataAsync(server.url(), {1});
  }
  // Has to come before failures is read, since the handlers append to it from other threads and
  // the reads below take no lock.
  HttpClient::WaitForAll();
  ASSERT_EQ(failures.size(), 3u);
  for (const std::string& what : failures) EXPECT_NE(what.find("handler failed"), std::string::npos) << what;
  // An ordinary transfer must still complete after the throwing handlers.
  Outcome out = Post(server.url(), {1});
  ASSERT_TRUE(out.result.body.has_value()) << out.result.error;
}

// A bad post is refused by an exception from UploadDataAsync itself, not through the completion
// handler.
TEST(HttpClientTest, RefusesToStartBadPosts) {
  auto client = HttpClient::Create();
  EXPECT_THROW(client->UploadDataAsync("ftp://127.0.0.1/", {}), http::WebException);
  EXPECT_THROW(client->UploadDataAsync("", {}), http::WebException);
  auto injected = HttpClient::Create();
  // The line break in the value would turn one header into two on the wire. AddHeader accepts it
  // here; the upload is what must refuse it.
  injected->AddHeader("X-Session", "a\r\nX-Evil: 1");
  EXPECT_THROW(injected->UploadDataAsync("http://127.0.0.1:1/", {}), http::WebException);

  LoopbackServer server([](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  auto twice = HttpClient::Create();
  std::promise<void> done;
  twice->SetCompleted([&](HttpClient&, const HttpResult&) { done.set_value(); });
  twice->UploadDataAsync(server.url(), {});
  // A client takes one upload, whether or not the first has finished by now.
  EXPECT_THROW(twice->UploadDataAsync(server.url(), {}), http::WebException);
  // The handler refers to done, so the test waits for the first upload before the promise goes out
  // of scope.
  done.get_future().get();
}

}  // namespace
