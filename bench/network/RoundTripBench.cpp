// A request's round trip (encode, post, reply queued, then parsed and applied by the tick, the
// tick's one-second wait left out) against a bare libcurl POST of the same bytes to the same
// server, side by side in one loop, in the game's two patterns: one request at a time with the
// transfer worker gone idle in between (the game applies replies on a one-second tick), and back
// to back. Both open a fresh connection for every request and close it when the reply is in, as
// the transport does (libcurl closes a connection it may not reuse at the transfer's end), on
// libcurl handles kept from the last request and reset; both free the request's header list after
// the timed span, the client on its worker once the reply is queued, the bare POST once it is
// timed. The bare POST always runs alone, with no transfer of the pool running. The same POST
// handed whole to a sleeping thread of its own is measured beside them: what a transport pays
// that waits for its worker to wake before the request goes out, which the client's does not.
// Every time is summarised by its median and its mean.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "RatioReporter.h"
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

constexpr int32_t kPurchaseRequest = 20070;

std::string Encoded(const PacketDistributed& message) {
  const std::vector<uint8_t> bytes = message.ToByteArray();
  return std::string(bytes.begin(), bytes.end());
}

// Answers the purchase with a shop reply, as the game server would; small.
class Server {
 public:
  Server() {
    msg::SCShopRet bought;
    bought.SetResult(0);
    reply_ = Encoded(bought);
    server_.Post("/", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value(HTTPClientAPI::MessageIdHeader) != std::to_string(kPurchaseRequest)) {
        res.status = 500;
        return;
      }
      res.set_header(HTTPClientAPI::MessageIdHeader, "20071");
      res.set_header(HTTPClientAPI::SessionHeader, "bench-session");
      res.set_content(reply_, "application/octet-stream");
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
  std::string reply_;
  std::thread thread_;
  int port_ = 0;
};

Server& TheServer() {
  static Server server;
  return server;
}

std::shared_ptr<PacketDistributed> Purchase() {
  std::shared_ptr<PacketDistributed> packet = PacketDistributed::CreatePacket(kPurchaseRequest);
  auto& purchase = static_cast<msg::CSShop&>(*packet);
  purchase.SetPlayer_guid(7);
  purchase.SetType(2);
  return packet;
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Bare libcurl POSTs on the calling thread, each on a fresh connection from one handle reset
// between them, as the transport posts every request. Close frees the header list.
class BarePoster {
 public:
  explicit BarePoster(std::string url)
      : url_(std::move(url)),
        idHeader_(std::string(HTTPClientAPI::MessageIdHeader) + ": " + std::to_string(kPurchaseRequest)),
        body_(Purchase()->ToByteArray()) {}
  ~BarePoster() {
    Close();
    curl_easy_cleanup(curl_);
  }
  BarePoster(const BarePoster&) = delete;
  BarePoster& operator=(const BarePoster&) = delete;

  bool Post() {
    Close();
    curl_easy_reset(curl_);
    std::string reply;
    headers_ = curl_slist_append(headers_, idHeader_.c_str());
    headers_ = curl_slist_append(headers_, (std::string(HTTPClientAPI::SessionHeader) + ";").c_str());
    headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl_, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl_, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(curl_, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_POST, 1L);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body_.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply);
    const bool ok = curl_easy_perform(curl_) == CURLE_OK;
    benchmark::DoNotOptimize(reply);
    return ok && !reply.empty();
  }
  // Frees the last POST's header list; its connection closed as its reply came in.
  void Close() {
    curl_slist_free_all(headers_);
    headers_ = nullptr;
  }

 private:
  const std::string url_;
  const std::string idHeader_;
  const std::vector<uint8_t> body_;
  CURL* const curl_ = curl_easy_init();
  curl_slist* headers_ = nullptr;
};

// The same bare POST run on a thread of its own that sleeps until it is handed the job, and
// waited for as the round trip waits for its reply: a transport whose request goes out only once
// its worker is awake. The client's sends on the caller's thread and wakes its worker meanwhile.
class BareWorker {
 public:
  explicit BareWorker(std::string url) : poster_(std::move(url)) {}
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
  // Frees the last POST's header list, on the caller's thread: the worker is idle once it is done.
  void Close() { poster_.Close(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return job_ || stopping_; });
      if (stopping_) return;
      job_ = false;
      lock.unlock();
      ok_ = poster_.Post();
      done_ = true;
      lock.lock();
    }
  }

  BarePoster poster_;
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
  sender.send(callback, Purchase(), false);
  while (NetManager::pendingCount() == 0 && sender.busy.load()) std::this_thread::yield();
  NetManager::tick();
}

// The times of one thing measured once per iteration, in microseconds.
class Times {
 public:
  using Clock = std::chrono::steady_clock;

  template <class Work>
  bool Measure(Work&& work) {
    const auto start = Clock::now();
    const bool ok = work();
    samples_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    return ok;
  }
  double Median() const {
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n == 0 ? 0 : n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double Mean() const {
    return samples_.empty() ? 0 : std::accumulate(samples_.begin(), samples_.end(), 0.0) / samples_.size();
  }

 private:
  std::vector<double> samples_;
};

// How long the worker is left idle between requests in the game's pattern: long enough for it to
// be asleep, as it is through the game's one-second tick.
constexpr auto kIdleGap = std::chrono::milliseconds(5);

// The measured things alternated in one loop, so that all meet the same machine load. Argument:
// idle (1 leaves the workers idle before each request, 0 sends back to back). Reports each time's
// median and mean (in microseconds), and round_trip / bare and round_trip / bare_worker by median
// and by mean.
void BM_SideBySide(benchmark::State& state) {
  const bool idle = state.range(0) != 0;
  const std::string url = TheServer().url();
  HTTPClientAPI::serverUri = url;
  eng::Debug::SetEcho(false);
  NetworkSender& sender = NetworkSender::Instance();
  int applied = 0;
  const UIListener::OnReceive callback = [&applied](bool) { ++applied; };
  BarePoster bare(url);
  BareWorker worker(url);
  Times bareTimes, workerTimes, roundTripTimes;
  const auto gap = [&state, idle] {
    state.PauseTiming();
    if (idle) std::this_thread::sleep_for(kIdleGap);
    state.ResumeTiming();
  };
  for (auto _ : state) {
    state.PauseTiming();
    http::HttpClient::WaitForAll();  // the bare POSTs run alone
    state.ResumeTiming();
    gap();
    if (!bareTimes.Measure([&] { return bare.Post(); })) state.SkipWithError("bare POST failed");
    bare.Close();
    gap();
    if (!workerTimes.Measure([&] { return worker.Post(); })) state.SkipWithError("bare POST on the worker failed");
    worker.Close();
    gap();
    roundTripTimes.Measure([&] {
      RoundTrip(sender, callback);
      return true;
    });
    state.PauseTiming();
    eng::Debug::Clear();  // the kept log would otherwise grow with every request
    state.ResumeTiming();
  }
  if (applied != static_cast<int>(state.iterations())) state.SkipWithError("a reply was not applied");
  state.counters["bare_us"] = bareTimes.Median();
  state.counters["bare_mean_us"] = bareTimes.Mean();
  state.counters["bare_worker_us"] = workerTimes.Median();
  state.counters["bare_worker_mean_us"] = workerTimes.Mean();
  state.counters["round_trip_us"] = roundTripTimes.Median();
  state.counters["round_trip_mean_us"] = roundTripTimes.Mean();
  state.counters["ratio"] = roundTripTimes.Median() / bareTimes.Median();
  state.counters["ratio_mean"] = roundTripTimes.Mean() / bareTimes.Mean();
  state.counters["ratio_to_bare_worker"] = roundTripTimes.Median() / workerTimes.Median();
  state.counters["ratio_to_bare_worker_mean"] = roundTripTimes.Mean() / workerTimes.Mean();
  http::HttpClient::WaitForAll();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
}

}  // namespace

// Repeated and summarised by median: the machine's other load moves single runs a lot.
BENCHMARK(BM_SideBySide)
    ->ArgName("idle")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// By the medians of the repetitions, for each pattern: the round trip over the bare POST and over
// the same POST on a woken thread, each by median and by mean. The goal is the game's pattern, one
// request at a time, by median: at most a tenth over the bare POST.
int main(int argc, char** argv) {
  using Bound = RatioReporter::Figure::Bound;
  std::vector<RatioReporter::Figure> figures;
  for (const bool idle : {true, false}) {
    const std::string row = std::string("BM_SideBySide/idle:") + (idle ? "1" : "0");
    const std::string pattern = std::string(idle ? "one at a time" : "back to back") + ": round trip / ";
    figures.push_back({row, "ratio", pattern + "bare, median", idle ? Bound::AtMost : Bound::None, 1.1});
    figures.push_back({row, "ratio_mean", pattern + "bare, mean"});
    figures.push_back({row, "ratio_to_bare_worker", pattern + "woken thread, median"});
    figures.push_back({row, "ratio_to_bare_worker_mean", pattern + "woken thread, mean"});
  }
  RatioReporter reporter({}, std::move(figures));
  return reporter.Main(argc, argv);
}
