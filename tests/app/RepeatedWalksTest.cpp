// The walks run as the run command runs them: one data folder and one server folder kept from
// run to run, the server started afresh for each run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameRules.h"
#include "GameTables.h"
#include "WalkTest.h"

namespace {

namespace fs = std::filesystem;

// Covers a resumed stage and the walk's own stage at speed 3.
constexpr int kRepeatSeconds = 240;
// The guest is the first account the server makes; the three lenders come after it.
constexpr int64_t kGuest = 10001;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RepeatedWalksTest : public ::testing::Test {
 protected:
  RepeatedWalksTest() { fs::remove_all(root); }
  ~RepeatedWalksTest() override { fs::remove_all(root); }

  // The run command's server on the kept server folder, with the client pointed at it.
  std::unique_ptr<GameServer> StartServer() const {
    ServerOptions options = WalkTest::RunCommandOptions();
    options.dataDir = (root / "server").string();
    auto server = std::make_unique<GameServer>(options);
    WalkTest::PointAt(data, server->BaseUrl());
    return server;
  }

  int Run(const std::string& walk, std::string& out) const {
    const auto server = StartServer();
    return WalkTest::RunClient(data, walk, out, kRepeatSeconds);
  }

  // Runs the plain walk and kills the client (no quit, nothing saved) once fight 2 has met its
  // enemies; the output so far.
  std::string RunKilledInFightTwo() const {
    const auto server = StartServer();
    const std::string outFile = (data / "killed-out").string();
    const pid_t child = ::fork();
    if (child == 0) {
      const std::string command =
          "exec " + WalkTest::Command(data, "--walk", kRepeatSeconds) + " >'" + outFile + "' 2>&1";
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string out;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      out = ReadFile(outFile);
      const size_t second = out.find("  request: CSBattleData\n");
      if (second != std::string::npos && out.find("  phase: MeetEnemy", second) != std::string::npos) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFile(outFile);
  }

  // Edits the kept players while no server runs on them.
  void EditPlayers(const std::function<void(GameServer&)>& edit) const {
    const auto server = StartServer();
    edit(*server);
  }

  const fs::path root = fs::temp_directory_path() / ("repeated-walks-" + std::to_string(::getpid()));
  const fs::path data = root / "data";
};

// Each walk spends what the ready guest holds; the server's top-up at login gives it back, and
// what stays (the account, the friend request, the cleared stage) does not stop the next run.
TEST_F(RepeatedWalksTest, EveryWalkPassesThreeRunsInARowOnOneDataAndServerFolder) {
  for (const std::string walk :
       {"--walk", "--walk=cards", "--walk=levelup", "--walk=lottery", "--walk=growth", "--walk=shop"}) {
    for (int run = 1; run <= 3; ++run) {
      std::string out;
      EXPECT_EQ(Run(walk, out), 0) << walk << ", run " << run << "\n" << out;
      EXPECT_NE(out.find("\nwalk arrived at scene MainScene"), std::string::npos) << walk << ", run " << run << "\n"
                                                                                  << out;
    }
  }
  // The drops, draws and sales of those runs left the bag at the ready guest's size: the shop's
  // login, the last, set it back and its run added no card.
  EditPlayers([](GameServer& server) {
    const ServerOptions options = WalkTest::RunCommandOptions();
    const GameTables tables(options.tablesDir);
    Player ready;
    GameRules(tables, options.seed).MakeReadyGuest(ready, options.readyGuestLevel, options.readyGuestStages);
    const auto guest = server.GetPlayer(kGuest);
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->cards.size(), ready.cards.size());
  });
}

// The game as a walk may find it: a stage whose fight 2 the server resumes at login, and a stage
// lost (a lone level-1 card beside a level-1 lender), whose defeat window leads to the stage
// list and the bottom bar home, and from which the next walk starts.
TEST_F(RepeatedWalksTest, ThePlainWalkGoesOnFromAResumedFightAndFromADefeatToTheMainScreen) {
  const std::string killed = RunKilledInFightTwo();
  ASSERT_NE(killed.find("  request: CSBattleData\n"), std::string::npos) << killed;
  ASSERT_EQ(killed.find("walk arrived"), std::string::npos) << killed;

  std::string resumed;
  EXPECT_EQ(Run("--walk", resumed), 0) << resumed;
  EXPECT_TRUE(WalkTest::InOrder(
      resumed, {"  press: login\n", "scene: BattleScene\n", "  press: next fight\n", "scene: MainScene\n",
                "window: BattleEnd\n", "  press: confirm\n", "window: FriendShipSettle\n", "window: Main\n",
                "main screen reached\n", "  press: start\n", "main screen reached after the stage\n"}));

  EditPlayers([](GameServer& server) {
    for (auto player : {server.GetPlayer(kGuest), server.GetPlayer(kGuest + 1), server.GetPlayer(kGuest + 2),
                        server.GetPlayer(kGuest + 3)}) {
      ASSERT_TRUE(player);
      for (auto& card : player->cards) card = {card.id, card.templateId, 1, 0, 1, 0, 0};
      if (player->accountId == kGuest) player->team.resize(1);
      server.PutPlayer(*player);
    }
  });
  std::string lost;
  EXPECT_EQ(Run("--walk", lost), 0) << lost;
  EXPECT_TRUE(WalkTest::InOrder(
      lost, {"  press: start\n", "  result: lost\n", "window: BattleFail\n", "  press: stages\n",
             "window: PveBossList\n", "  press: home\n", "window: Main\n", "main screen reached after the stage\n"}));

  // Started where the last fight was lost, the next walk takes its road again.
  std::string afterDefeat;
  EXPECT_EQ(Run("--walk", afterDefeat), 0) << afterDefeat;
  EXPECT_TRUE(WalkTest::InOrder(afterDefeat, {"  press: login\n", "window: Main\n", "main screen reached\n",
                                              "  press: start\n", "main screen reached after the stage\n"}))
      << afterDefeat;
}

}  // namespace
