// The server list from the local game server over loopback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GameServer.h"
#include "LoginWorld.h"
#include "core/roots/BoxManager.h"
#include "engine/Debug.h"
#include "player/login/LoginSettings.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"

namespace server_list_road_test {
namespace {

ServerOptions Options() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

// The limit is a setting of the data folder's login settings: set below the size of the server's
// one-line list, the list is refused; set back, the retry fills the servers.
TEST(ServerListRoadTest, AListOverItsLimitIsRefusedWithThePopupAndTheRetryWorks) {
  GameServer server(Options());
  LoginWorld world(server.BaseUrl());
  ServerListDownloader::useResUpdate = false;
  const auto settings = world.data() / std::string(LoginSettings::FileName);
  std::stringstream kept;
  kept << std::ifstream(settings).rdbuf();
  std::ofstream(settings, std::ios::app) << LoginSettings::ServerListMaxBytes << "=16\n";

  world.OpenSplash();
  ASSERT_TRUE(world.StepUntil([] { return static_cast<bool>(BoxManager::getCurrentBox()); }));
  EXPECT_EQ(LoginWorld::OpenBoxText(), "The server list could not be loaded. Tap OK to try again.");
  EXPECT_EQ(server.ListRequests(), 1);
  EXPECT_TRUE(world.splash()->serverList.empty());
  world.ExpectLog(eng::LogType::Error, "larger than 16 bytes");

  std::ofstream(settings, std::ios::trunc) << kept.str();
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.StepUntil([&] { return world.splash()->loginPanel->activeSelf(); }));
  EXPECT_EQ(server.ListRequests(), 2);
  EXPECT_EQ(world.splash()->serverList.size(), 1u);
}

}  // namespace
}  // namespace server_list_road_test
