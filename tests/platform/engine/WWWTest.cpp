/*
 * Tests web requests over real HTTP on the loopback interface, from files below the game folders,
 * and through a fake backend with scripted answers. Unless it is disposed, a request becomes done
 * only when the main thread drains MainThreadQueue, so the tests decide when a result becomes
 * visible by choosing when to drain. Backend and queue are shared by the whole process, which is
 * why the base fixture resets both around each test. The derived fixtures add a server with its
 * own thread, or a folder tree on disk.
 */
#include "engine/WWW.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/DefaultWebBackend.h"
#include "engine/FakeWebBackend.h"
#include "engine/MainThreadQueue.h"

namespace {

namespace fs = std::filesystem;
using eng::MainThreadQueue;
using eng::WWW;

// Drains like the frame loop until the request is done; the bound only keeps a broken build from
// hanging the run.
void DrainUntilDone(const WWW& www) {
  // Passing the deadline is not reported here, so callers have to check isDone or the result
  // themselves.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!www.isDone() && std::chrono::steady_clock::now() < giveUp) {
    MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Watches the queue without draining it, so on return the posted result is still waiting and the
// request is not yet done. Like the helper above, it gives up silently after 20 seconds.
void WaitUntilPosted() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (MainThreadQueue::Pending() == 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThreadQueue::ResetForTests();
    eng::WebBackend::ResetForTests();
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
  }
  void TearDown() override {
    // The backend goes first, so that a transfer still ending cannot post into a queue that was
    // already reset.
    eng::WebBackend::ResetForTests();
    MainThreadQueue::ResetForTests();
  }
};

// A real HTTP server on a free loopback port.
class WWWHttpTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    server_.Get("/servers", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("1\tFirst\thttp://a\t1\n", "text/plain");
    });
    server_.Get("/inflates", [](const httplib::Request&, httplib::Response& res) {
      // A few kilobytes on the wire that inflate to eight megabytes.
      const std::string plain(size_t{8} << 20, '\0');
      // compressBound gives the worst-case size for the buffer; compress2 then overwrites
      // packedSize with the real one, and the resize cuts off the unused tail. The zlib format it
      // produces is what HTTP calls deflate.
      uLongf packedSize = compressBound(plain.size());
      std::string packed(packedSize, '\0');
      compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(plain.data()),
                plain.size(), Z_BEST_COMPRESSION);
      packed.resize(packedSize);
      res.set_header("Content-Encoding", "deflate");
      res.set_content(packed, "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/servers"); });
    server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    // Holds the reply until the test releases it, for at most 20 seconds. Waiting gives up the
    // mutex, so the test thread can read the flags and set releaseSlow_ meanwhile.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      slowArrived_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::seconds(20), [this] { return releaseSlow_; });
      slowFinished_ = true;
      res.set_content("late", "text/plain");
    });
    // Bound before the thread starts, so port_ is already known when a test builds its first
    // address.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    // A handler still held in /slow would otherwise keep the server thread, and the join below,
    // waiting for its timeout.
    ReleaseSlow();
    WebTest::TearDown();  // stops the transport first, so no transfer outlives the server
    // Makes listen_after_bind return, without which the join would never finish.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void WaitForSlowRequest() {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping, so a request that arrived earlier is not missed.
    changed_.wait_for(lock, std::chrono::seconds(20), [this] { return slowArrived_; });
    ASSERT_TRUE(slowArrived_);
  }
  void ReleaseSlow() {
    std::lock_guard lock(mutex_);
    // The flag stays set, so any later /slow request in the same test is answered at once.
    releaseSlow_ = true;
    changed_.notify_all();
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the three slow flags, which both the handler's thread and the test's thread use. The
  // one condition variable signals in both directions: arrival to the test, release to the
  // handler.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool slowArrived_ = false;
  bool releaseSlow_ = false;
  bool slowFinished_ = false;
};

// A loopback port with nothing listening on it.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing leaves sin_port at 0, which asks the kernel for a free port; getsockname reads back
  // the one it chose, in network byte order.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind a loopback port");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

TEST_F(WWWHttpTest, BodyArrivesOnlyWhenTheMainThreadDrains) {
  // /moved redirects to /servers, so expecting the same body from both shows that redirects are
  // followed.
  for (const char* path : {"/servers", "/moved"}) {
    auto www = WWW::Create(Url(path));
    WaitUntilPosted();  // the worker has finished and handed the result over
    EXPECT_FALSE(www->isDone()) << path;
    MainThreadQueue::Drain();
    ASSERT_TRUE(www->isDone()) << path;
    EXPECT_EQ(www->error(), "") << path;
    EXPECT_EQ(www->text(), "1\tFirst\thttp://a\t1\n") << path;
    EXPECT_EQ(www->bytes(), www->text());
    EXPECT_EQ(www->assetBundle(), nullptr);
  }
}

TEST_F(WWWHttpTest, FailuresAreErrorTexts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Url("/nowhere"), "404"},
      {Url("/broken"), "500"},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/servers", "connect"},
      {"ftp://127.0.0.1/servers", "unsupported"},
      {"not an address", "unsupported"},
  };
  // The second value of each case is only a fragment that the error text must contain.
  for (const auto& [url, expected] : cases) {
    auto www = WWW::Create(url);
    // Even an address with an unsupported scheme fails through the queue, so callers see a single
    // completion path and never a request that is done straight from Create.
    EXPECT_FALSE(www->isDone()) << url;
    DrainUntilDone(*www);
    ASSERT_TRUE(www->isDone()) << url;
    EXPECT_NE(www->error().find(expected), std::string::npos) << url << ": " << www->error();
  }
}

TEST_F(WWWHttpTest, AReplyThatInflatesPastTheLimitFailsAndTheNextRequestWorks) {
  // One megabyte against a reply that inflates to eight. Only a few kilobytes cross the wire, so
  // the limit has to count the inflated bytes to trip.
  eng::DefaultWebBackend::maxBodyBytes = size_t{1} << 20;
  const size_t errors = eng::Debug::Count(eng::LogType::Error);
  auto bomb = WWW::Create(Url("/inflates"));
  DrainUntilDone(*bomb);
  ASSERT_TRUE(bomb->isDone());
  EXPECT_NE(bomb->error().find("larger than"), std::string::npos) << bomb->error();
  EXPECT_EQ(bomb->text(), "");
  EXPECT_GT(eng::Debug::Count(eng::LogType::Error), errors);

  auto list = WWW::Create(Url("/servers"));
  DrainUntilDone(*list);
  EXPECT_EQ(list->error(), "");
  EXPECT_EQ(list->text(), "1\tFirst\thttp://a\t1\n");
}

TEST_F(WWWHttpTest, RequestCanGoAwayWhileItsTransferRuns) {
  auto dropped = WWW::Create(Url("/slow"));
  // Ensures that the transfer is really running, not just queued, when the request is dropped.
  WaitForSlowRequest();
  dropped.reset();  // the worker must not touch the freed request
  // Stopping the transport ends the abandoned transfer at once, without waiting for the server.
  eng::WebBackend::ResetForTests();
  {
    std::lock_guard lock(mutex_);
    // Still false means the reset came back while the server was holding its reply.
    EXPECT_FALSE(slowFinished_);
  }
  // Runs whatever may still be queued for the dropped request, which must not reach the freed
  // object.
  MainThreadQueue::Drain();

  auto disposed = WWW::Create(Url("/servers"));
  disposed->Dispose();
  // Disposing completes the request at once, with no drain needed.
  EXPECT_TRUE(disposed->isDone());
  EXPECT_EQ(disposed->error(), "request disposed");

  ReleaseSlow();
  auto later = WWW::Create(Url("/servers"));
  DrainUntilDone(*later);
  EXPECT_EQ(later->text(), "1\tFirst\thttp://a\t1\n");
  // The disposed request's own reply could be queued by now; draining it must not replace the
  // error or fill in a body.
  MainThreadQueue::Drain();
  EXPECT_EQ(disposed->error(), "request disposed");
  EXPECT_EQ(disposed->text(), "");
}

// Lays out two permitted folders, resources and data, beside places that must stay unreachable.
// resources-extra shares its leading characters with resources, which catches a check that
// compares plain string prefixes, and link.txt lies inside but points outside.
class WWWFileTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    root_ = fs::temp_directory_path() / ("www-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "resources" / "Bundles");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "outside");
    fs::create_directories(root_ / "resources-extra");
    std::ofstream(root_ / "resources-extra" / "near.txt") << "next door";
    std::ofstream(root_ / "resources" / "list.txt") << "built in";
    // The explicit length keeps the zero byte and what follows; built from the bare literal, the
    // string would end after "a".
    std::ofstream(root_ / "data" / "blob.bin", std::ios::binary) << std::string("a\0b", 3);
    std::ofstream(root_ / "outside" / "secret.txt") << "secret";
    fs::create_symlink(root_ / "outside" / "secret.txt", root_ / "resources" / "link.txt");
    eng::Application::SetResourcesPath((root_ / "resources").string());
    eng::Application::SetPersistentDataPath((root_ / "data").string());
  }
  void TearDown() override {
    WebTest::TearDown();
    fs::remove_all(root_);
  }
  std::string FileUrl(const std::string& relative) const { return "file://" + (root_ / relative).string(); }

  // Even a local file is not ready straight after Create, and exactly one drain must complete it.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  std::shared_ptr<WWW> Fetch(const std::string& url) {
    auto www = WWW::Create(url);
    EXPECT_FALSE(www->isDone()) << url;
    MainThreadQueue::Drain();
    EXPECT_TRUE(www->isDone()) << url;
    return www;
  }

  fs::path root_;
};

TEST_F(WWWFileTest, ReadsOnlyBelowTheGameFolders) {
  EXPECT_EQ(Fetch(FileUrl("resources/list.txt"))->text(), "built in");
  EXPECT_EQ(Fetch(FileUrl("data/blob.bin"))->bytes(), std::string("a\0b", 3));
  EXPECT_NE(Fetch(FileUrl("resources/missing.txt"))->error().find("no such file"), std::string::npos);

  // Each of these leads to a file that exists, so a refusal cannot be confused with a missing
  // file.
  for (const char* refused :
       {"outside/secret.txt", "resources/../outside/secret.txt", "data/../outside/secret.txt", "resources/link.txt",
        "resources/Bundles/../../outside/secret.txt", "resources-extra/near.txt"}) {
    auto www = Fetch(FileUrl(refused));
    EXPECT_NE(www->error().find("refused"), std::string::npos) << refused;
    EXPECT_EQ(www->text(), "") << refused;
  }
  EXPECT_NE(Fetch("file:///etc/passwd")->error().find("refused"), std::string::npos);
  EXPECT_NE(Fetch("file://")->error().find("refused"), std::string::npos);
}

TEST_F(WWWFileTest, BundlesComeFromTheResolver) {
  const std::string bundleUrl = FileUrl("resources/Bundles/sound7.bundle");
  // No resolver is installed yet and no such file exists on disk, so this has to fail.
  auto unresolved = Fetch(bundleUrl);
  EXPECT_FALSE(unresolved->error().empty());
  EXPECT_EQ(unresolved->assetBundle(), nullptr);

  auto bundle = std::make_shared<int>(7);
  std::vector<std::string> asked;
  // The resolver receives the path relative to the resources folder. Returning null means "not a
  // bundle" and lets the request fall back to reading the file.
  eng::WebBackend::SetAssetBundleResolver([&](const std::string& name) -> std::shared_ptr<void> {
    asked.push_back(name);
    return name == "Bundles/sound7.bundle" ? bundle : nullptr;
  });
  auto resolved = Fetch(bundleUrl);
  EXPECT_EQ(resolved->error(), "");
  EXPECT_EQ(resolved->assetBundle(), bundle);
  // Not a bundle: the file itself is read.
  EXPECT_EQ(Fetch(FileUrl("resources/list.txt"))->text(), "built in");
  // A refused path never reaches the resolver.
  EXPECT_FALSE(Fetch(FileUrl("outside/secret.txt"))->error().empty());
  // list.txt appears because the resolver is asked before the file is read; the refused path is
  // absent.
  EXPECT_EQ(asked, (std::vector<std::string>{"Bundles/sound7.bundle", "list.txt"}));

  resolved->Dispose();
  EXPECT_EQ(resolved->assetBundle(), nullptr);
  // The request object is still alive here, so a count of one shows that Dispose itself gave up
  // the share, and that nothing else kept one.
  EXPECT_EQ(bundle.use_count(), 1);
}

TEST_F(WebTest, FakeBackendAnswersAfterTheGivenDrains) {
  auto fake = std::make_shared<eng::FakeWebBackend>();
  eng::WebBackend::Install(fake);
  // The 3 is the number of drains until the answer: the list is still open after the first and
  // second drain and done after the third. SetError without a count answers on the first.
  fake->SetText("http://list", "1\tA\tx\t1", 3);
  fake->SetError("http://down", "HTTP error 503");

  // In flight: started and neither answered, disposed nor dropped.
  const int before = WWW::InFlight();
  auto dropped = WWW::Create("http://list");
  dropped.reset();
  auto list = WWW::Create("http://list");
  auto down = WWW::Create("http://down");
  auto unknown = WWW::Create("http://unknown");
  auto disposed = WWW::Create("http://list");
  disposed->Dispose();
  // Five were created; the dropped and the disposed one no longer count, which leaves list, down
  // and unknown.
  EXPECT_EQ(WWW::InFlight() - before, 3);

  MainThreadQueue::Drain();
  EXPECT_FALSE(list->isDone());
  EXPECT_EQ(down->error(), "HTTP error 503");
  // An address with no scripted answer fails instead of staying open forever.
  EXPECT_FALSE(unknown->error().empty());
  EXPECT_EQ(WWW::InFlight() - before, 1);
  MainThreadQueue::Drain();
  EXPECT_FALSE(list->isDone());
  MainThreadQueue::Drain();
  ASSERT_TRUE(list->isDone());
  EXPECT_EQ(WWW::InFlight(), before);
  EXPECT_EQ(list->text(), "1\tA\tx\t1");
  EXPECT_EQ(disposed->error(), "request disposed");
  EXPECT_EQ(disposed->text(), "");
  // The fake records each request when it starts, so the dropped and disposed ones are listed too.
  EXPECT_EQ(fake->requests(),
            (std::vector<std::string>{"http://list", "http://list", "http://down", "http://unknown", "http://list"}));
}

}  // namespace
