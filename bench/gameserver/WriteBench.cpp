// A change through the local game server's dispatch, with a data folder: one that writes only
// the caller's file (the team order) and one that writes two players' files (stamina given to
// a friend). Real time: the work runs on the server's threads; repeated and compared by median,
// since the machine may be shared.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchServerOptions.h"
#include "GameServer.h"
#include "protocol/messages/Messages.h"

namespace {

namespace message = kelgame::message;
using WriteId = message::MessageID;

constexpr int64_t kWriteBenchDay = 24 * 3600;

// Two friends on a fresh data folder; the first logged in over loopback.
class Friends {
 public:
  explicit Friends(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    server_ = std::make_unique<GameServer>(BenchServerOptions(folder_));
    Player first = server_->NewPlayer();
    Player second = server_->NewPlayer();
    first.friends.push_back({second.accountId});
    second.friends.push_back({first.accountId});
    me = server_->PutPlayer(first);
    other = server_->PutPlayer(second);
    team = first.team;
    http_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    message::CSLogin login;
    login.SetMid("00:11:22:33:44:55");
    login.SetVersion("1.0.0.0");
    login.SetAccountId(std::to_string(me));
    // A guest is entered only with its device's key.
    login.SetUid(server_->AddDeviceKey(me));
    const auto reply = Post(WriteId::CSLogin, login.ToByteArray(), "");
    if (reply) session_ = reply->get_header_value(GameServer::SessionHeader);
  }
  ~Friends() {
    http_.reset();
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  bool LoggedIn() const { return !session_.empty(); }
  GameServer& server() { return *server_; }

  // True when the server answered with the reply id.
  bool Send(WriteId id, const std::vector<uint8_t>& body, WriteId replyId) {
    const auto reply = Post(id, body, session_);
    return reply && reply->get_header_value(GameServer::MessageIdHeader) == std::to_string(static_cast<int>(replyId));
  }

  int64_t me = 0;
  int64_t other = 0;
  std::vector<int64_t> team;

 private:
  httplib::Result Post(WriteId id, const std::vector<uint8_t>& body, const std::string& session) {
    return http_->Post(
        GameServer::GamePath,
        {{GameServer::MessageIdHeader, std::to_string(static_cast<int>(id))}, {GameServer::SessionHeader, session}},
        std::string(body.begin(), body.end()), "application/octet-stream");
  }

  std::filesystem::path folder_;
  std::unique_ptr<GameServer> server_;
  std::unique_ptr<httplib::Client> http_;
  std::string session_;
};

void BM_OnePlayerWrite(benchmark::State& state) {
  Friends friends("one-write-bench");
  if (!friends.LoggedIn() || friends.team.size() < 2) return state.SkipWithError("no login");
  // The first two cards trade places each time, so that every request changes the file.
  std::vector<uint8_t> orders[2];
  for (int turn = 0; turn < 2; ++turn) {
    message::CSChangeMember change;
    change.AddCardguidList(friends.team[static_cast<size_t>(turn)]);
    change.AddCardguidList(friends.team[static_cast<size_t>(1 - turn)]);
    orders[turn] = change.ToByteArray();
  }
  int turn = 1;
  for (auto _ : state) {
    if (!friends.Send(WriteId::CSChangeMember, orders[turn], WriteId::SCChangeMember))
      return state.SkipWithError("the team change was refused");
    turn = 1 - turn;
  }
}
BENCHMARK(BM_OnePlayerWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TwoPlayerWrite(benchmark::State& state) {
  Friends friends("two-write-bench");
  if (!friends.LoggedIn()) return state.SkipWithError("no login");
  message::CSGiveFriendPower give;
  give.SetFriend_guid(friends.other);
  const std::vector<uint8_t> body = give.ToByteArray();
  for (auto _ : state) {
    // Stamina goes to a friend once a day.
    friends.server().AdvanceClock(kWriteBenchDay);
    if (!friends.Send(WriteId::CSGiveFriendPower, body, WriteId::SCGiveFriendPower))
      return state.SkipWithError("the gift was refused");
  }
}
BENCHMARK(BM_TwoPlayerWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
