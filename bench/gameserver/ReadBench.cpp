// A read (the user-data request) through the local game server's dispatch, with a data folder,
// at 10 and at 10,000 accounts. Goal: the read's time does not grow with the number of
// accounts (the ratio of the two real-time medians at most 1.5). Real time: the work runs on
// the server's threads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <httplib.h>

#include "BenchServerOptions.h"
#include "GameServer.h"
#include "protocol/messages/Messages.h"

namespace {

namespace msg = kelgame::message;

// A server over a data folder of that many accounts, the last one logged in. Made once for all
// the runs of a count: writing 10,000 player files takes far longer than the reads.
class Accounts {
 public:
  explicit Accounts(int count)
      : count_(count),
        folder_(std::filesystem::temp_directory_path() /
                ("read-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count))) {
    std::filesystem::remove_all(folder_);
    server_ = std::make_unique<GameServer>(BenchServerOptions(folder_));
    int64_t reader = 0;
    for (int i = 0; i < count; ++i) reader = server_->PutPlayer(server_->NewPlayer());
    http_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    msg::CSLogin login;
    login.SetMid("00:11:22:33:44:55");
    login.SetVersion("1.0.0.0");
    login.SetAccountId(std::to_string(reader));
    // A guest is entered only with its device's key.
    login.SetUid(server_->AddDeviceKey(reader));
    const std::vector<uint8_t> loginBytes = login.ToByteArray();
    const auto logged = http_->Post(GameServer::GamePath, {{GameServer::MessageIdHeader, "20002"}},
                                    std::string(loginBytes.begin(), loginBytes.end()), "application/octet-stream");
    if (logged) session_ = logged->get_header_value(GameServer::SessionHeader);
  }
  ~Accounts() {
    http_.reset();
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  int count() const { return count_; }
  bool LoggedIn() const { return !session_.empty(); }
  httplib::Client& http() { return *http_; }
  const std::string& session() const { return session_; }

 private:
  int count_;
  std::filesystem::path folder_;
  std::unique_ptr<GameServer> server_;
  std::unique_ptr<httplib::Client> http_;
  std::string session_;
};

// The accounts of the running count; the runs of one count come one after the other.
Accounts& AccountsFor(int count) {
  static std::unique_ptr<Accounts> accounts;
  if (!accounts || accounts->count() != count) {
    accounts.reset();
    accounts = std::make_unique<Accounts>(count);
  }
  return *accounts;
}

void BM_UserDataRead(benchmark::State& state) {
  Accounts& accounts = AccountsFor(static_cast<int>(state.range(0)));
  if (!accounts.LoggedIn()) return state.SkipWithError("login failed");
  const httplib::Headers headers = {{GameServer::MessageIdHeader, "20004"},
                                    {GameServer::SessionHeader, accounts.session()}};
  msg::CSAskUserData ask;
  ask.SetIsNewUser(2);
  const std::vector<uint8_t> askBytes = ask.ToByteArray();
  const std::string body(askBytes.begin(), askBytes.end());
  for (auto _ : state) {
    const auto reply = accounts.http().Post(GameServer::GamePath, headers, body, "application/octet-stream");
    if (!reply || reply->get_header_value(GameServer::MessageIdHeader) != "20008") {
      state.SkipWithError("no user data");
      break;
    }
  }
}
// Repeated and compared by median: the machine may be shared.
BENCHMARK(BM_UserDataRead)
    ->Arg(10)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
