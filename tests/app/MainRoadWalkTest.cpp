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

// The client run as the run command runs it, with --walk, against the local game server.
class MainRoadWalkTest : public ::testing::Test {
 protected:
  static ServerOptions Options(int32_t serverState) {
    ServerOptions options;
    options.serverState = serverState;
    options.readyGuest = true;
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
    return options;
  }

  explicit MainRoadWalkTest(int32_t serverState = 1) : server(Options(serverState)) {
    data = fs::temp_directory_path() / ("walk-test-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "settings");
    std::ofstream(data / "settings" / "login.txt") << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
                                                   << "update_server_url=" << server.BaseUrl() << "/update/\n"
                                                   << "update_server_root=card/\n"
                                                   << "notice_url=" << server.BaseUrl() << "/notice.html\n";
  }
  ~MainRoadWalkTest() override { fs::remove_all(data); }

  int Walk(std::string& out, int seconds) const {
    const std::string command = std::string("'") + CARDCLIENT_PATH + "' --walk --seconds " + std::to_string(seconds) +
                                " --data '" + data.string() + "' >'" + (data / "out").string() + "' 2>&1";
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

TEST_F(MainRoadWalkTest, LogsInAsGuestAndReachesTheMainScreen) {
  std::string out;
  const int status = Walk(out, 20);
  EXPECT_EQ(status, 0) << out;
  // In this order: the screens as they come, the main scene's notice page, then its main window.
  size_t at = 0;
  for (const std::string& line : std::vector<std::string>{
           "scene: StartScene\n", "scene: LoginScene\n", "window: Splash\n", "  version: 1.0.0.0\n",
           "  server: Local (new)\n", "  chosen: Local (new)\n", "  press: login\n", "scene: MainScene\n",
           "web page: " + server.BaseUrl() + "/notice.html\n", "window: Main\n", "main screen reached\n"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out;
    at = found + line.size();
  }
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
  // The real bar and team tab, between the main window and the arrival.
  const size_t window = out.find("window: Main\n");
  const size_t bar = out.find("  bar: Local Player, level ", window);
  ASSERT_NE(bar, std::string::npos) << out;
  const std::string barLine = out.substr(bar, out.find('\n', bar) - bar);
  for (const char* part : {", energy ", "/", ", money ", ", diamonds "})
    EXPECT_NE(barLine.find(part), std::string::npos) << part << "\n" << barLine;
  const size_t team = out.find("  team: level ", bar);
  ASSERT_NE(team, std::string::npos) << out;
  const std::string teamLine = out.substr(team, out.find('\n', team) - team);
  EXPECT_NE(teamLine.find(", cost "), std::string::npos) << teamLine;
  EXPECT_NE(teamLine.find(", fight value "), std::string::npos) << teamLine;
  EXPECT_LT(team, out.find("main screen reached\n")) << out;
  bool loggedIn = false, userData = false;
  for (const auto& r : server.Requests()) {
    loggedIn |= r.messageId == 20002;
    userData |= r.messageId == 20004;
  }
  EXPECT_TRUE(loggedIn);
  EXPECT_TRUE(userData);
}

class MaintenanceWalkTest : public MainRoadWalkTest {
 protected:
  MaintenanceWalkTest() : MainRoadWalkTest(4) {}
};

TEST_F(MaintenanceWalkTest, StoppedShortOfTheMainScreenFailsWithWhereItStood) {
  std::string out;
  EXPECT_EQ(Walk(out, 8), 3) << out;
  EXPECT_NE(out.find("walk failed: the main screen was not reached in time (at scene LoginScene, window Splash, "
                     "pop-up \""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("main screen reached"), std::string::npos) << out;
}

}  // namespace
