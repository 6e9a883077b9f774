#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameServer.h"

namespace {

namespace fs = std::filesystem;

// The client run as the run command runs it, with --walk, against the local game server.
class MainRoadWalkTest : public ::testing::Test {
 protected:
  static ServerOptions Options() {
    ServerOptions options;
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
    return options;
  }

  MainRoadWalkTest() : server(Options()) {
    data = fs::temp_directory_path() / ("walk-test-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "settings");
    std::ofstream(data / "settings" / "login.txt")
        << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
        << "update_server_url=" << server.BaseUrl() << "/update/\n"
        << "update_server_root=card/\n";
  }
  ~MainRoadWalkTest() override { fs::remove_all(data); }

  int Walk(std::string& out) const {
    const std::string command = std::string("'") + CARDCLIENT_PATH + "' --walk --seconds 12 --data '" +
                                data.string() + "' >'" + (data / "out").string() + "' 2>&1";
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

TEST_F(MainRoadWalkTest, PrintsEachScreenAndLogsInAsGuest) {
  std::string out;
  const int status = Walk(out);
  for (const char* line : {"scene: StartScene\n", "scene: LoginScene\n", "window: Splash\n", "  version: 1.0.0.0\n",
                           "  server: Local (new)\n", "  chosen: Local (new)\n", "  press: login\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  bool loggedIn = false;
  for (const auto& r : server.Requests()) loggedIn |= r.messageId == 20002;
  EXPECT_TRUE(loggedIn);
  // Arriving ends the walk with 0; anything else names where it stopped.
  if (status == 0) {
    EXPECT_NE(out.find("main screen reached\n"), std::string::npos) << out;
  } else {
    EXPECT_EQ(status, 3) << out;
    EXPECT_NE(out.find("walk failed: "), std::string::npos) << out;
  }
}

}  // namespace
