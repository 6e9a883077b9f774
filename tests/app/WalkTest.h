#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameServer.h"

// The client executable run with a walk against a local game server, in a fresh data folder of
// its own whose login settings point at that server; the folder is removed afterwards.
class WalkTest : public ::testing::Test {
 protected:
  // The server's tables come from the source tree; readyGuest gives the guest past the tutorial.
  static ServerOptions Options(bool readyGuest, int32_t serverState = 1);

  WalkTest(ServerOptions options, const std::string& folderName);
  ~WalkTest() override;

  // Runs the client with the walk argument ("--walk", "--walk=cards", ...) for at most `seconds`
  // of game time; its whole output goes to `out`. The exit status, -1 when it did not exit.
  int Walk(const std::string& walkArgument, std::string& out, int seconds) const;

  // Succeeds when each line stands in `out` after the one before it; names the first one missing.
  static ::testing::AssertionResult InOrder(const std::string& out, const std::vector<std::string>& lines);

  GameServer server;
  std::filesystem::path data;
};
