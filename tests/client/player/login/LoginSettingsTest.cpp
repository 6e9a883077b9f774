#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LoginWorld.h"
#include "engine/Application.h"
#include "native/DeviceHelper.h"
#include "player/login/LoginSettings.h"

namespace {

TEST(LoginSettingsTest, TheDataFolderCopyOverridesKeyByKey) {
  LoginWorld world;  // its data-folder copy sets only the server-list address
  EXPECT_EQ(LoginSettings::Get(LoginSettings::ServerListUrl), LoginWorld::kListUrl);
  // The rest come from the built-in file, whose defaults point at the local game server.
  EXPECT_EQ(DeviceHelper::GetUpdateServerUrl().rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(DeviceHelper::GetUpdateServerRoot(), "card/");
  EXPECT_TRUE(LoginSettings::GetBool(LoginSettings::UseResUpdate, false));
  EXPECT_EQ(LoginSettings::Get("no_such_key"), "");

  std::ofstream(world.data() / std::string(LoginSettings::FileName), std::ios::binary)
      << "# comment\r\n"
      << LoginSettings::UpdateServerRoot << "=other/\r\n"
      << LoginSettings::UseResUpdate << "=false\r\nbroken line\r\n";
  EXPECT_EQ(DeviceHelper::GetUpdateServerRoot(), "other/");
  EXPECT_FALSE(LoginSettings::GetBool(LoginSettings::UseResUpdate, true));
  EXPECT_EQ(LoginSettings::Get(LoginSettings::ServerListUrl).rfind("http://127.0.0.1:", 0), 0u);
}

TEST(LoginSettingsTest, OffTheDeviceTheSystemNameIsTheChannelId) {
  EXPECT_EQ(DeviceHelper::GetSystemName(), DeviceHelper::GetChannelID());
  EXPECT_NE(DeviceHelper::GetChannelID(), DeviceHelper::PPChannelID);
  EXPECT_EQ(DeviceHelper::GetServerListUrl(), "");
}

}  // namespace
