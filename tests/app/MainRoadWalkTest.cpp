#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// The client run as the run command runs it, with --walk, against the local game server.
class MainRoadWalkTest : public WalkTest {
 protected:
  explicit MainRoadWalkTest(int32_t serverState = 1) : WalkTest(Options(true, serverState), "walk-test") {}
};

TEST_F(MainRoadWalkTest, LogsInAsGuestAndReachesTheMainScreen) {
  std::string out;
  const int status = Walk("--walk", out, 20);
  EXPECT_EQ(status, 0) << out;
  // In this order: the screens as they come, the main scene's notice page, then its main window.
  ASSERT_TRUE(
      InOrder(out, {"scene: StartScene\n", "scene: LoginScene\n", "window: Splash\n", "  version: 1.0.0.0\n",
                    "  server: Local (new)\n", "  chosen: Local (new)\n", "  press: login\n", "scene: MainScene\n",
                    "web page: " + server.BaseUrl() + "/notice.html\n", "window: Main\n", "main screen reached\n"}));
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
  EXPECT_EQ(Walk("--walk", out, 8), 3) << out;
  EXPECT_NE(out.find("walk failed: the main screen was not reached in time (at scene LoginScene, window Splash, "
                     "pop-up \""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("main screen reached"), std::string::npos) << out;
}

}  // namespace
