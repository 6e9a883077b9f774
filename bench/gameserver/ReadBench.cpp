// A read (the user-data request) through the local game server's dispatch, with a data folder,
// at 10 and at 10,000 accounts. Goal: the read's time does not grow with the number of
// accounts (the ratio of the two real-time medians at most 1.5). Real time: the work runs on
// the server's threads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <httplib.h>

#include "GameServer.h"
#include "protocol/messages/Messages.h"

namespace {

namespace msg = kelgame::message;

void BM_UserDataRead(benchmark::State& state) {
  const auto accounts = static_cast<int>(state.range(0));
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("read-bench-" + std::to_string(::getpid()) + "-" + std::to_string(accounts));
  std::filesystem::remove_all(data);
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.dataDir = data.string();
  options.readyGuest = true;
  {
    GameServer server(options);
    int64_t reader = 0;
    for (int i = 0; i < accounts; ++i) reader = server.PutPlayer(server.NewPlayer());
    httplib::Client http("127.0.0.1", server.port());
    msg::CSLogin login;
    login.SetMid("00:11:22:33:44:55");
    login.SetVersion("1.0.0.0");
    login.SetAccountId(std::to_string(reader));
    const std::vector<uint8_t> loginBytes = login.ToByteArray();
    const auto logged = http.Post(GameServer::GamePath, {{GameServer::MessageIdHeader, "20002"}},
                                  std::string(loginBytes.begin(), loginBytes.end()), "application/octet-stream");
    if (!logged) {
      state.SkipWithError("login failed");
      return;
    }
    const httplib::Headers headers = {{GameServer::MessageIdHeader, "20004"},
                                      {GameServer::SessionHeader, logged->get_header_value(GameServer::SessionHeader)}};
    msg::CSAskUserData ask;
    ask.SetIsNewUser(2);
    const std::vector<uint8_t> askBytes = ask.ToByteArray();
    const std::string body(askBytes.begin(), askBytes.end());
    for (auto _ : state) {
      const auto reply = http.Post(GameServer::GamePath, headers, body, "application/octet-stream");
      if (!reply || reply->get_header_value(GameServer::MessageIdHeader) != "20008") {
        state.SkipWithError("no user data");
        break;
      }
    }
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_UserDataRead)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
