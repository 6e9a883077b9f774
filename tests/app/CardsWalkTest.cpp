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

// The client run with --walk=cards against the local game server's ready guest.
class CardsWalkTest : public ::testing::Test {
 protected:
  static ServerOptions Options() {
    ServerOptions options;
    options.serverState = 1;
    options.readyGuest = true;
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
    return options;
  }

  CardsWalkTest() : server(Options()) {
    data = fs::temp_directory_path() / ("cards-walk-test-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "settings");
    std::ofstream(data / "settings" / "login.txt") << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
                                                   << "update_server_url=" << server.BaseUrl() << "/update/\n"
                                                   << "update_server_root=card/\n"
                                                   << "notice_url=" << server.BaseUrl() << "/notice.html\n";
  }
  ~CardsWalkTest() override { fs::remove_all(data); }

  int Walk(std::string& out, int seconds) const {
    const std::string command = std::string("'") + CARDCLIENT_PATH + "' --walk=cards --seconds " +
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

TEST_F(CardsWalkTest, GoesThroughTheListADetailASaleAndTheHandbook) {
  std::string out;
  ASSERT_EQ(Walk(out, 30), 0) << out;
  // Each step in its order.
  const std::vector<std::string> steps = {
      "main screen reached", "window: Hero",           "  card: ",       "pop-up: card detail: ",
      "  press: protect",    "  protected: card ",     ", marker shown", "window: CardSell",
      "  marked: 2, price ", "  sold: money ",         ", marked 0",     "window: Hero (again)",
      "window: HeroInfo",    "window: HeroInfoDetail", "  template: ",   "card walk done"};
  size_t at = 0;
  for (const auto& step : steps) {
    const size_t found = out.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << step << "\" after position " << at << " in:\n" << out;
    at = found + step.size();
  }
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
}

}  // namespace
