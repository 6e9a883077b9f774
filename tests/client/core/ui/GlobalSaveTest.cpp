#include <gtest/gtest.h>

#include <optional>

#include "CoreUiWorld.h"
#include "core/CoreScenes.h"
#include "core/GlobalSave.h"
#include "core/LoginLogic.h"
#include "core/SceneNames.h"
#include "engine/PlayerPrefs.h"
#include "tutorial/GuideManager.h"

namespace {

TEST(GlobalSaveTest, FirstSetupUntilTheStoredIntIsZeroOrMore) {
  const struct {
    std::optional<int32_t> stored;
    bool first;
  } cases[] = {{std::nullopt, true}, {-1, true}, {-7, true}, {0, false}, {1, false}};
  CoreUiWorld world;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? *c.stored : 999);
    eng::PlayerPrefs::DeleteAll();
    if (c.stored) eng::PlayerPrefs::SetInt(GlobalSave::FirstSetupKey, *c.stored);
    EXPECT_EQ(GlobalSave::IsFirstSetup(), c.first);
  }
}

TEST(GlobalSaveTest, SetFirstSetupIsOnTheFileAtOnce) {
  CoreUiWorld world;
  eng::PlayerPrefs::ResetForTests(false);
  ASSERT_TRUE(GlobalSave::IsFirstSetup());
  GlobalSave::SetFirstSetup();
  // A process that ends now, without the save at quit, still finds the flag next time.
  eng::PlayerPrefs::ResetForTests(false);
  EXPECT_FALSE(GlobalSave::IsFirstSetup());
  EXPECT_EQ(eng::PlayerPrefs::GetInt(GlobalSave::FirstSetupKey, -1), 1);
  eng::PlayerPrefs::ResetForTests();
}

// The first launch of an installation is recorded by the login scene whether or not this is the
// process's first visit to it; a recorded one is left as it is.
TEST(GlobalSaveTest, LoginSceneRecordsTheFirstLaunch) {
  for (const bool firstRun : {true, false}) {
    SCOPED_TRACE(firstRun);
    CoreUiWorld world;
    LoginLogic::ResetForTests();
    LoginLogic::firstRun = firstRun;
    CoreScenes::Register();
    GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
    ASSERT_TRUE(GlobalSave::IsFirstSetup());
    world.Boot(SceneNames::LoginScene);
    EXPECT_FALSE(GlobalSave::IsFirstSetup());
    EXPECT_FALSE(LoginLogic::firstRun);

    eng::PlayerPrefs::SetInt(GlobalSave::FirstSetupKey, 5);
    world.Boot(SceneNames::LoginScene);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GlobalSave::FirstSetupKey, -1), 5);
  }
}

}  // namespace
