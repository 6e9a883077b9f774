#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameServer.h"

namespace {

namespace fs = std::filesystem;

// The client run with --walk=new-player against a local game server that makes each new guest
// a brand-new account, with a fresh data folder.
class NewPlayerWalkTest : public ::testing::Test {
 protected:
  static ServerOptions NewPlayers() {
    ServerOptions options;
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
    return options;
  }

  NewPlayerWalkTest() : server(NewPlayers()) {
    data = fs::temp_directory_path() / ("new-player-walk-test-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "settings");
    std::ofstream(data / "settings" / "login.txt") << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
                                                   << "update_server_url=" << server.BaseUrl() << "/update/\n"
                                                   << "update_server_root=card/\n"
                                                   << "notice_url=" << server.BaseUrl() << "/notice.html\n";
  }
  ~NewPlayerWalkTest() override { fs::remove_all(data); }

  int Walk(std::string& out, int seconds) const {
    const std::string command = std::string("'") + CARDCLIENT_PATH + "' --walk=new-player --seconds " +
                                std::to_string(seconds) + " --data '" + data.string() + "' >'" +
                                (data / "out").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream in(data / "out");
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  GameServer server;
  fs::path data;
};

// The stored fight does not play yet (its battle scene is a placeholder), so the walk stops
// there and says so.
TEST_F(NewPlayerWalkTest, TapsThroughTheStoryAndStopsAtTheStoredFight) {
  std::string out;
  const int status = Walk(out, 10);
  EXPECT_EQ(status, 3) << out;
  size_t at = 0;
  for (const std::string& line : std::vector<std::string>{
           "scene: LoginScene\n", "window: Splash\n", "  press: login\n", "window: Guide\n", "  page: 0\n",
           "  page: 1\n", "  page: 2\n", "  page: 3+5\n", "  page: 4+5\n", "  page: 5 (sliding away)\n",
           "scene: BattleScene\n", "  stored fight: yes, chapter 1003, stage ",
           "walk failed: the main screen was not reached in time (at scene BattleScene)\n"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out;
    at = found + line.size();
  }
  bool loggedIn = false;
  for (const auto& r : server.Requests()) {
    loggedIn |= r.messageId == 20002;
    EXPECT_NE(r.messageId, 20004) << "no user data before the story";
  }
  EXPECT_TRUE(loggedIn);
}

}  // namespace
