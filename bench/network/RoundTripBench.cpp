// A request's round trip (encode, post, reply queued, then parsed and applied by the tick, the
// tick's one-second wait left out) against a bare libcurl POST of the same bytes to the same
// server, side by side in one run, in the game's two patterns: one request at a time with the
// transfer worker gone idle in between (the game applies replies on a one-second tick), and back
// to back. The bare POST always runs alone, with no transfer of the pool running.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <memory>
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

// The two alternated in one loop, so that both meet the same machine load; reports their mean
// times and round_trip / bare. Argument: 1 leaves the worker idle before each request, 0 sends
// back to back.
void BM_SideBySide(benchmark::State& state) {
  const bool idle = state.range(0) != 0;
  const std::string url = TheServer().url();
  const std::vector<uint8_t> body = Request()->ToByteArray();
  HTTPClientAPI::serverUri = url;
  eng::Debug::SetEcho(false);
  NetworkSender& sender = NetworkSender::Instance();
  const UIListener::OnReceive callback = [](bool) {};
  using Clock = std::chrono::steady_clock;
  Clock::duration bare{}, roundTrip{};
  for (auto _ : state) {
    state.PauseTiming();
    http::HttpClient::WaitForAll();  // the bare POST runs alone
    if (idle) std::this_thread::sleep_for(kIdleGap);
    state.ResumeTiming();
    const auto start = Clock::now();
    if (!BarePost(url, body)) state.SkipWithError("bare POST failed");
    const auto between = Clock::now();
    bare += between - start;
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
  state.counters["round_trip_us"] = std::chrono::duration<double, std::micro>(roundTrip).count() / n;
  state.counters["ratio"] = static_cast<double>(roundTrip.count()) / static_cast<double>(bare.count());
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
