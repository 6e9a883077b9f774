#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameServer.h"

// The client executable run with a walk against a local game server, in a fresh data folder of
// its own whose login settings point at that server; the folder is removed afterwards.
class WalkTest : public ::testing::Test {
 public:
  // The server's tables come from the source tree; readyGuest gives the guest past the tutorial,
  // topped up at each login as the run command's.
  static ServerOptions Options(bool readyGuest, int32_t serverState = 1);
  // The ready guest without the top-up: each run finds what the last one left.
  static ServerOptions WithoutTopUp();
  // The run command's server: level 16, as its guest (the battle speed button opens at 10, the
  // shop's ranked tickets at 16), one open stage, so that winning it opens the next.
  static ServerOptions RunCommandOptions(int32_t serverState = 1);
  // Points the client's login and payment settings in `folder` at the server, as the run command
  // does (its strategy page included).
  static void PointAt(const std::filesystem::path& folder, const std::string& baseUrl);
  // The client's command line for a walk of at most `seconds` of game time, stepped fast.
  static std::string Command(const std::filesystem::path& folder, const std::string& walkArgument, int seconds);
  // Runs the command with its whole output in `folder`/out, read back into `out`; the exit
  // status, -1 when it did not exit.
  static int RunClient(const std::filesystem::path& folder, const std::string& walkArgument, std::string& out,
                       int seconds);

  // Succeeds when each line stands in `out` after the one before it; names the first one missing.
  static ::testing::AssertionResult InOrder(const std::string& out, const std::vector<std::string>& lines);

 protected:
  WalkTest(ServerOptions options, const std::string& folderName);
  ~WalkTest() override;

  // Runs the client with the walk argument ("--walk", "--walk=cards", ...) for at most `seconds`
  // of game time; its whole output goes to `out`. The exit status, -1 when it did not exit.
  int Walk(const std::string& walkArgument, std::string& out, int seconds) const;

  GameServer server;
  std::filesystem::path data;
};
