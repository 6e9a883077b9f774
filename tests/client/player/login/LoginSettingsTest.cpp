#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LoginWorld.h"
#include "engine/Application.h"
#include "engine/Debug.h"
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

// A count that is not a positive whole number gives the default and says which setting to mend.
TEST(LoginSettingsTest, ACountSettingFallsBackToItsDefaultWithAnErrorLine) {
  LoginWorld world;
  world.AllowErrors();
  const struct {
    const char* value;  // nullptr: the key is absent
    size_t expected;
    bool error;
  } cases[] = {{nullptr, 7, false}, {"16", 16, false}, {"0", 7, true},
               {"-3", 7, true},     {"12kb", 7, true}, {"", 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "absent");
    std::ofstream settings(world.data() / std::string(LoginSettings::FileName), std::ios::trunc);
    if (c.value) settings << LoginSettings::ServerListMaxBytes << "=" << c.value << "\n";
    settings.close();
    const size_t errors = eng::Debug::Count(eng::LogType::Error);
    EXPECT_EQ(LoginSettings::GetCount(LoginSettings::ServerListMaxBytes, 7), c.expected);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error) > errors, c.error);
  }
}

TEST(LoginSettingsTest, OffTheDeviceTheSystemNameIsTheChannelId) {
  EXPECT_EQ(DeviceHelper::GetSystemName(), DeviceHelper::GetChannelID());
  EXPECT_NE(DeviceHelper::GetChannelID(), DeviceHelper::PPChannelID);
  EXPECT_EQ(DeviceHelper::GetServerListUrl(), "");
}

}  // namespace
