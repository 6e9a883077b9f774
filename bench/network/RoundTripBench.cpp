// A request's round trip (encode, post, reply queued, then parsed and applied by the tick, the
// tick's one-second wait left out) against a bare libcurl POST of the same bytes to the same
// server, side by side in one run, in the game's two patterns: one request at a time with the
// transfer worker gone idle in between (the game applies replies on a one-second tick), and back
// to back. The bare POST always runs alone, with no transfer of the pool running. The same POST
// handed to a sleeping thread of its own is measured beside them, as the floor of the ratio.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/Debug.h"
#include "http/HttpClient.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"

namespace msg = kelgame::message;
using namespace card_net;

namespace {

// Answers every POST with a score reply, as the game server would.
class Server {
 public:
  Server() {
    msg::SCAskScoreShopFresh reply;
    reply.SetNScore(42);
    const std::vector<uint8_t> bytes = reply.ToByteArray();
    body_.assign(bytes.begin(), bytes.end());
    server_.Post("/", [this](const httplib::Request&, httplib::Response& res) {
      res.set_header(HTTPClientAPI::MessageIdHeader, "20085");
      res.set_header(HTTPClientAPI::SessionHeader, "bench-session");
      res.set_content(body_, "application/octet-stream");
    });
    // As the game server: a small reply goes out at once.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Server() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  std::string body_;
  std::thread thread_;
  int port_ = 0;
};

Server& TheServer() {
  static Server server;
  return server;
}

std::shared_ptr<PacketDistributed> Request() {
  std::shared_ptr<PacketDistributed> packet = PacketDistributed::CreatePacket(20084);
  static_cast<msg::CSAskScoreShopFresh&>(*packet).SetGuid(7);
  return packet;
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One POST on the calling thread with a fresh handle, as the transport makes one per request.
bool BarePost(const std::string& url, const std::vector<uint8_t>& body) {
  {
    CURL* curl = curl_easy_init();
    std::string reply;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "X-Message-Id: 20084");
    headers = curl_slist_append(headers, "X-Session-Id;");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    benchmark::DoNotOptimize(reply);
    return ok;
  }
}

// The same bare POST run on a thread of its own that sleeps until it is handed the job, and
// waited for as the round trip waits for its reply: the least any transport that keeps the
// transfer off the caller's thread pays, and so the floor under the round trip's ratio.
class BareWorker {
 public:
  BareWorker(std::string url, std::vector<uint8_t> body) : url_(std::move(url)), body_(std::move(body)) {}
  ~BareWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  bool Post() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = true;
      done_ = false;
    }
    wake_.notify_one();
    while (!done_.load()) std::this_thread::yield();
    return ok_.load();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return job_ || stopping_; });
      if (stopping_) return;
      job_ = false;
      lock.unlock();
      ok_ = BarePost(url_, body_);
      done_ = true;
      lock.lock();
    }
  }

  const std::string url_;
  const std::vector<uint8_t> body_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool job_ = false;
  bool stopping_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> ok_{false};
  std::thread thread_{[this] { Run(); }};
};

// One request through the sender, from building it to its callback in the tick. The wait gives up
// the core, as the game's frame loop sleeps between frames: a spinning main thread would take the
// time the transfer worker and the server need, which the game never does.
void RoundTrip(NetworkSender& sender, const UIListener::OnReceive& callback) {
  sender.send(callback, Request(), false);
  while (NetManager::pendingCount() == 0 && sender.busy.load()) std::this_thread::yield();
  NetManager::tick();
}

void BM_BareCurlPost(benchmark::State& state) {
  const std::string url = TheServer().url();
  const std::vector<uint8_t> body = Request()->ToByteArray();
  for (auto _ : state)
    if (!BarePost(url, body)) state.SkipWithError("bare POST failed");
}

void BM_RequestRoundTrip(benchmark::State& state) {
  HTTPClientAPI::serverUri = TheServer().url();
  eng::Debug::SetEcho(false);
  NetworkSender& sender = NetworkSender::Instance();
  int applied = 0;
  auto callback = [&applied](bool) { ++applied; };
  for (auto _ : state) {
    RoundTrip(sender, callback);
    state.PauseTiming();
    eng::Debug::Clear();  // the kept log would otherwise grow with every request
    state.ResumeTiming();
  }
  if (applied != static_cast<int>(state.iterations())) state.SkipWithError("a reply was not applied");
  http::HttpClient::WaitForAll();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
}

// How long the worker is left idle between requests in the game's pattern: long enough for it to
// be asleep, as it is through the game's one-second tick.
constexpr auto kIdleGap = std::chrono::milliseconds(5);

// The three alternated in one loop, so that all meet the same machine load; reports their mean
// times, round_trip / bare and round_trip / bare_worker. Argument: 1 leaves the workers idle
// before each request, 0 sends back to back.
void BM_SideBySide(benchmark::State& state) {
  const bool idle = state.range(0) != 0;
  const std::string url = TheServer().url();
  const std::vector<uint8_t> body = Request()->ToByteArray();
  HTTPClientAPI::serverUri = url;
  eng::Debug::SetEcho(false);
  NetworkSender& sender = NetworkSender::Instance();
  const UIListener::OnReceive callback = [](bool) {};
  using Clock = std::chrono::steady_clock;
  BareWorker worker(url, body);
  Clock::duration bare{}, bareWorker{}, roundTrip{};
  for (auto _ : state) {
    state.PauseTiming();
    http::HttpClient::WaitForAll();  // the bare POST runs alone
    if (idle) std::this_thread::sleep_for(kIdleGap);
    state.ResumeTiming();
    const auto start = Clock::now();
    if (!BarePost(url, body)) state.SkipWithError("bare POST failed");
    bare += Clock::now() - start;
    state.PauseTiming();
    if (idle) std::this_thread::sleep_for(kIdleGap);
    state.ResumeTiming();
    const auto handed = Clock::now();
    if (!worker.Post()) state.SkipWithError("bare POST on the worker failed");
    bareWorker += Clock::now() - handed;
    state.PauseTiming();
    if (idle) std::this_thread::sleep_for(kIdleGap);
    state.ResumeTiming();
    const auto sent = Clock::now();
    RoundTrip(sender, callback);
    roundTrip += Clock::now() - sent;
    state.PauseTiming();
    eng::Debug::Clear();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
  state.counters["bare_worker_us"] = std::chrono::duration<double, std::micro>(bareWorker).count() / n;
  state.counters["round_trip_us"] = std::chrono::duration<double, std::micro>(roundTrip).count() / n;
  state.counters["ratio"] = static_cast<double>(roundTrip.count()) / static_cast<double>(bare.count());
  state.counters["ratio_to_bare_worker"] =
      static_cast<double>(roundTrip.count()) / static_cast<double>(bareWorker.count());
  http::HttpClient::WaitForAll();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
}

}  // namespace

// Repeated and summarised by median: the machine's other load moves single runs a lot.
BENCHMARK(BM_BareCurlPost)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RequestRoundTrip)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SideBySide)
    ->ArgName("idle")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
