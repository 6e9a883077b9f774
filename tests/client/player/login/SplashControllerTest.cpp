/*
 * Checks what the splash window offers once the list is in: which servers the pop-up list shows,
 * which one is chosen first, and how the choice sets the game's address and the maintenance flag.
 * OpenWithList brings each test to that point without the resource update. Saved preferences that
 * should affect the first choice must be written before it is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoginWorld.h"
#include "core/roots/LoginLogic.h"
#include "engine/PlayerPrefs.h"
#include "native/DeviceHelper.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/net/HTTPClientAPI.h"

namespace {

using card_net::HTTPClientAPI;

class SplashControllerTest : public ::testing::Test {
 protected:
  // Opens the splash window on a list text, without the update, and waits for the login controls.
  void OpenWithList(const std::string& text) {
    ServerListDownloader::useResUpdate = false;
    // The address is static and outlives a test. Setting it back to the default first means that
    // any other value seen later comes from this list.
    HTTPClientAPI::serverUri = HTTPClientAPI::defaultServerUrl;
    world.web->SetText(LoginWorld::kListUrl, text);
    world.OpenSplash();
    // The downloader switches itself off when the list has been taken over, so its state marks the
    // end of loading.
    ASSERT_TRUE(world.RunUntil([&] { return !world.downloader()->enabled(); }, 10));
  }
  eng::Ref<UIPopupList> popup() const { return world.splash()->serverPopup; }

  LoginWorld world;
};

// Nine has the highest id but is hidden by state 0, two servers share id 7, and Low has the lowest
// id with state 4. So highest id, list order and state each affect the result.
const std::string kList =
    "3\tThree\thttp://127.0.0.1:7003/game\t1\n"
    "9\tNine\thttp://127.0.0.1:7009/game\t0\n"
    "7\tSeven\thttp://127.0.0.1:7007/game\t5\n"
    "7\tSevenToo\thttp://127.0.0.1:7077/game\t2\n"
    "-2\tLow\thttp://127.0.0.1:7002/game\t4\n";

TEST_F(SplashControllerTest, FirstVisitChoosesTheHighestListedIdAndShowsSuffixes) {
  OpenWithList(kList);
  // Items keep the list's order, and the suffix is looked up by state number. State 5 adds none,
  // so Seven stands bare.
  const std::vector<std::string> expected = {std::string("Three") + std::string(SplashController::StateSuffixes[1]),
                                             "Seven",
                                             std::string("SevenToo") + std::string(SplashController::StateSuffixes[2]),
                                             std::string("Low") + std::string(SplashController::StateSuffixes[4])};
  EXPECT_EQ(popup()->items, expected);
  // Nine is not listed, so 7 is the highest id on offer, and of the two servers that have it the
  // first in the list wins.
  EXPECT_EQ(popup()->selection(), "Seven");
  EXPECT_EQ(HTTPClientAPI::serverUri, "http://127.0.0.1:7007/game");
  EXPECT_FALSE(world.splash()->isMaintenance);
  EXPECT_EQ(world.splash()->versionLabel->text(), DeviceHelper::GetVersionNumber());
}

TEST_F(SplashControllerTest, TheLastServerIsChosenByItsAddressWhateverItsId) {
  // The saved address belongs to the server with the lowest id, so choosing by id would give Seven
  // instead.
  eng::PlayerPrefs::SetString(std::string(SplashController::LastServerAddressKey), "http://127.0.0.1:7002/game");
  OpenWithList(kList);
  EXPECT_EQ(popup()->selection(), std::string("Low") + std::string(SplashController::StateSuffixes[4]));
  EXPECT_TRUE(world.splash()->isMaintenance);

  // Another server clears the maintenance flag.
  popup()->SetSelection("Seven");
  EXPECT_FALSE(world.splash()->isMaintenance);
  EXPECT_EQ(HTTPClientAPI::serverUri, "http://127.0.0.1:7007/game");
}

TEST_F(SplashControllerTest, HiddenServersLeaveTheChoiceEmptyAndTheAddressAsItWas) {
  OpenWithList("5\tHidden\thttp://127.0.0.1:7005/game\t0\n");
  EXPECT_TRUE(popup()->items.empty());
  EXPECT_EQ(popup()->selection(), "");
  // With nothing to choose, the default set by OpenWithList must still be in force.
  EXPECT_EQ(HTTPClientAPI::serverUri, HTTPClientAPI::defaultServerUrl);
}

// A server the game could not post to is not offered: the address in force never stays behind a
// listed name.
TEST_F(SplashControllerTest, AServerWithoutAUsableAddressIsNotListed) {
  world.ExpectLog(eng::LogType::Error, "(server \"Bad\") has no usable address");
  world.ExpectLog(eng::LogType::Error, "(server \"Worse\") has no usable address");
  // All three have state 5, so the state cannot be why two are absent; only their addresses can.
  OpenWithList("9\tGood\thttp://127.0.0.1:7001/game\t5\n2\tBad\tftp://x\t5\n3\tWorse\thttp://user@evil:80/\t5\n");
  EXPECT_EQ(popup()->items, std::vector<std::string>{"Good"});
  EXPECT_EQ(HTTPClientAPI::serverUri, "http://127.0.0.1:7001/game");
}

TEST_F(SplashControllerTest, PressingTheServerChoiceCountsIt) {
  OpenWithList(kList);
  const std::string key(LoginLogic::ServerListClickKey);
  // Read after the window has opened, so the comparison measures the tap alone, whatever count was
  // stored before.
  const int32_t before = eng::PlayerPrefs::GetInt(key);
  ASSERT_TRUE(world.Tap(popup()->gameObject()));
  EXPECT_EQ(eng::PlayerPrefs::GetInt(key), before + 1);
}

}  // namespace
