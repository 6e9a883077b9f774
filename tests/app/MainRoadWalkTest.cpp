#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// Covers the road and a stage of three fights at speed 3.
constexpr int kWalkSeconds = 240;

// The client run as the run command runs it, with --walk, against the local game server.
class MainRoadWalkTest : public WalkTest {
 protected:
  // Level 10, as the run command's guest: the battle speed button opens there.
  static ServerOptions RunCommandOptions(int32_t serverState) {
    ServerOptions options = Options(true, serverState);
    options.readyGuestLevel = 10;
    return options;
  }

  explicit MainRoadWalkTest(int32_t serverState = 1) : WalkTest(RunCommandOptions(serverState), "walk-test") {}
};

TEST_F(MainRoadWalkTest, LogsInAsGuestReachesTheMainScreenAndFightsTheFirstStage) {
  std::string out;
  const int status = Walk("--walk", out, kWalkSeconds);
  EXPECT_EQ(status, 0) << out;
  // In this order: the screens as they come, the main scene's notice page, its main window, then
  // the stage's fights and the result window.
  ASSERT_TRUE(InOrder(out, {"scene: StartScene\n",
                            "scene: LoginScene\n",
                            "window: Splash\n",
                            "  version: 1.0.0.0\n",
                            "  server: Local (new)\n",
                            "  chosen: Local (new)\n",
                            "  press: login\n",
                            "scene: MainScene\n",
                            "web page: " + server.BaseUrl() + "/notice.html\n",
                            "window: Main\n",
                            "main screen reached\n",
                            "  fight: stage 1, fight 1\n",
                            "scene: BattleScene\n",
                            "  press: speed (now 1)\n",
                            "  press: speed (now 2)\n",
                            "  phase: BattleRound",
                            "  phase: ShowWin",
                            "  result: ",
                            "  request: CSClearBattleData\n",
                            "scene: MainScene\n",
                            "window: BattleEnd\n",
                            "result window reached\n"}));
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
  EXPECT_NE(out.find("  phase: TroopPrepare at 0.000000\n"), std::string::npos) << out;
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
  // The walk's first fight is asked for as the pre-battle screen does, every further one by a
  // press of the battle scene's next-fight button.
  const auto count = [&out](const std::string& what) {
    int n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + what.size())) ++n;
    return n;
  };
  EXPECT_EQ(count("  press: next fight\n"), count("  request: CSBattleData\n"));
  bool loggedIn = false, userData = false;
  int fights = 0, closes = 0;
  for (const auto& r : server.Requests()) {
    loggedIn |= r.messageId == 20002;
    userData |= r.messageId == 20004;
    fights += r.messageId == 20015;
    closes += r.messageId == 20091;
  }
  EXPECT_TRUE(loggedIn);
  EXPECT_TRUE(userData);
  EXPECT_EQ(fights, 1 + count("  request: CSBattleData\n"));
  EXPECT_LE(fights, 3);
  EXPECT_EQ(closes, 1);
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
