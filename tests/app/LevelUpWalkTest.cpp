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

// The client run with --walk=levelup against the local game server's ready guest.
class LevelUpWalkTest : public ::testing::Test {
 protected:
  static ServerOptions Options() {
    ServerOptions options;
    options.readyGuest = true;
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
    return options;
  }

  LevelUpWalkTest() : server(Options()) {
    data = fs::temp_directory_path() / ("levelup-walk-test-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "settings");
    std::ofstream(data / "settings" / "login.txt") << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
                                                   << "update_server_url=" << server.BaseUrl() << "/update/\n"
                                                   << "update_server_root=card/\n"
                                                   << "notice_url=" << server.BaseUrl() << "/notice.html\n";
  }
  ~LevelUpWalkTest() override { fs::remove_all(data); }

  int Walk(std::string& out, int seconds) const {
    const std::string command = std::string("'") + CARDCLIENT_PATH + "' --walk=levelup --seconds " +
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

// The leader (1001 at level 1) fed the first two cards of the material list, the experience
// cards 1388 and 1389 at level 1: 200 experience take it to level 5.
TEST_F(LevelUpWalkTest, FeedsTheLeaderTwoCardsAndReportsItsLevel) {
  std::string out;
  const int status = Walk(out, 30);
  EXPECT_EQ(status, 0) << out;
  size_t at = 0;
  for (const std::string& line : std::vector<std::string>{
           "main screen reached\n", "  press: level-up\n", "window: Update\n", "  press: card slot\n",
           "window: CultivateSelect\n", "  press: card\n", "window: Update\n", "  press: material slot\n",
           "window: CultivateSelect\n", "  press: material\n", "  press: material\n", "  press: confirm\n",
           "window: Update\n", "  press: feed\n", "  level: 5\n", "level-up done\n"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out;
    at = found + line.size();
  }
  int feeds = 0;
  for (const auto& r : server.Requests()) feeds += r.messageId == 20026 ? 1 : 0;
  EXPECT_EQ(feeds, 1);
}

}  // namespace
