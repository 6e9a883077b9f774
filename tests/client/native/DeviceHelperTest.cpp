/*
 * Runs DeviceHelper and its neighbours against simulated device state and checks what the scripts
 * would get back. A test changes that state first, through DeviceFacts, NetworkInterfaces,
 * Reachability or a settings folder, and then asks, so each answer reflects the values just set.
 * The fixture puts the platform on the iPhone player; the test for other platforms leaves that
 * step out and expects fixed answers and no traffic. The last test follows the audio session and
 * the drawing surface through the application's life.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Libraries/ApplicationShell.h"
#include "Libraries/DevicePlugin.h"
#include "Libraries/Platform.h"
#include "NativeTestSupport.h"
#include "PingServer.h"
#include "engine/Application.h"
#include "engine/test/World.h"
#include "ios/AudioSession.h"
#include "ios/ConversionTrackers.h"
#include "ios/DeviceFacts.h"
#include "ios/EngineView.h"
#include "ios/NetworkInterfaces.h"
#include "ios/PPStore.h"
#include "ios/PaymentRoute.h"
#include "ios/PaymentService.h"
#include "ios/Reachability.h"
#include "ios/URLConnection.h"
#include "native/DeviceHelper.h"

namespace {

using ios::Reachability;

class DeviceHelperTest : public ::testing::Test {
 protected:
  // The world is a member, so it is already built when this body runs and the platform is set
  // inside it, before the test starts.
  DeviceHelperTest() { eng::Application::SetPlatform(eng::RuntimePlatform::IPhonePlayer); }
  eng::test::World world;
};

TEST_F(DeviceHelperTest, CountryComesFromTheLocaleWithTheChineseRegionsAsCN) {
  // Hong Kong, Macau and Taiwan all answer CN. A region is taken from a two-part locale alone:
  // "zh_Hans_CN" is Unknown although it ends in CN, as are a bare language, an unlisted region and
  // an empty text. GetUserLocale hands the same text back unchanged in every row.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_HK", "CN"},   {"zh_MO", "CN"},           {"zh_TW", "CN"},      {"en_US", "US"}, {"fr_FR", "FR"},
      {"en", "Unknown"}, {"zh_Hans_CN", "Unknown"}, {"xx_QQ", "Unknown"}, {"", "Unknown"},
  };
  for (const auto& [locale, country] : cases) {
    ios::DeviceFacts::Current().localeIdentifier = locale;
    EXPECT_EQ(DeviceHelper::GetUserContry(), country) << locale;
    EXPECT_EQ(DeviceHelper::GetUserLocale(), locale);
  }
}

TEST_F(DeviceHelperTest, NetworkStateFromReachabilityAndTheWifiInterface) {
  using Interface = ios::NetworkInterfaces::Interface;
  const std::vector<Interface> noWifiAddress = {{"lo0", {"127.0.0.1"}, std::nullopt}, {"en0", {}, std::nullopt}};
  const std::vector<Interface> loopbackOnWifi = {{"en0", {"127.0.0.2"}, std::nullopt}};
  struct Case {
    std::optional<uint32_t> flags;
    std::optional<std::vector<Interface>> interfaces;
    int state;
    const char* text;
  };
  // The flags decide first. No flags (nullopt) is -1 and zero flags is 0, yet both read "none". A
  // required connection cancels Reachable, and IsWWAN gives 1 before wifi is considered. Just a
  // plain Reachable depends on the interface list: a usable "en0" gives 2, anything less, a
  // missing list included, gives 3.
  const Case cases[] = {
      {std::nullopt, ios::NetworkInterfaces::Default(), -1, "none"},
      {0, ios::NetworkInterfaces::Default(), 0, "none"},
      {Reachability::Reachable | Reachability::ConnectionRequired, ios::NetworkInterfaces::Default(), 0, "none"},
      {Reachability::Reachable | Reachability::IsWWAN, ios::NetworkInterfaces::Default(), 1, "wwan"},
      {Reachability::Reachable, ios::NetworkInterfaces::Default(), 2, "wifi"},
      {Reachability::Reachable, noWifiAddress, 3, "other"},
      {Reachability::Reachable, loopbackOnWifi, 3, "other"},
      {Reachability::Reachable, std::nullopt, 3, "other"},
  };
  for (const Case& c : cases) {
    Reachability::SetFlags(Reachability::kZeroAddress, c.flags);
    ios::NetworkInterfaces::Current() = c.interfaces;
    EXPECT_EQ(_getNetworkState(), c.state) << c.text;
    EXPECT_EQ(DeviceHelper::GetNetworkState(), c.text) << c.state;
  }
  // Numbers outside the known states still get a text: -7 reads "none", 4 and 99 read "other".
  for (int state : {-7, 4, 99}) EXPECT_EQ(DeviceHelper::NetworkStateText(state), state < 0 ? "none" : "other");
}

TEST_F(DeviceHelperTest, CarrierOfTwoOrMoreCharactersElseUnknow) {
  // The length is counted in characters, not bytes: the single Chinese character has three bytes
  // and is still too short, while the two letters "AT" pass. The fallback is spelled "Unknow", and
  // callers comparing with it need that exact text.
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {std::nullopt, "Unknow"},
      {"", "Unknow"},
      {"X", "Unknow"},
      {"\xE7\xA7\xBB", "Unknow"},  // one Chinese character, three bytes
      {"AT", "AT"},
      {"\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8", "\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8"},
  };
  for (const auto& [carrier, text] : cases) {
    ios::DeviceFacts::Current().carrierName = carrier;
    EXPECT_EQ(DeviceHelper::GetNetWorkProvider(), text);
  }
}

TEST_F(DeviceHelperTest, TrackingIdentifierIsTheAdvertisingIdFromVersionSevenOn) {
  // The major version is compared as a number. As text "10.2" would sort before "7" and fall back
  // to the hardware address; as 10 it gets the advertising identifier. A version without a dot
  // works too.
  const std::pair<const char*, const char*> cases[] = {
      {"6.1.3", "02:1A:2B:3C:4D:5E"},
      {"6", "02:1A:2B:3C:4D:5E"},
      {"7", "6D92078A-8246-4BA4-AE5B-76104861E7DC"},
      {"7.0.4", "6D92078A-8246-4BA4-AE5B-76104861E7DC"},
      {"10.2", "6D92078A-8246-4BA4-AE5B-76104861E7DC"},
  };
  for (const auto& [version, id] : cases) {
    ios::DeviceFacts::Current().systemVersion = version;
    EXPECT_EQ(Platform::Instance().GetVeloTrackUDID(), id) << version;
  }
  ios::DeviceFacts::Current().systemVersion = "6.0";
  // The default list ends with "en0", so dropping the last entry removes the wifi interface. The
  // two callers report that differently: the tracking identifier becomes an empty text, the
  // hardware address nullopt.
  ios::NetworkInterfaces::Current()->pop_back();  // no "en0"
  EXPECT_EQ(Platform::Instance().GetVeloTrackUDID(), "");
  EXPECT_EQ(DeviceHelper::GetMacAddress(), std::nullopt);
  ios::NetworkInterfaces::Current().reset();  // no list at all
  EXPECT_EQ(DeviceHelper::GetMacAddress(), std::nullopt);
  // Restoring the list brings the address back, so the earlier nullopt was not remembered.
  ios::NetworkInterfaces::Current() = ios::NetworkInterfaces::Default();
  EXPECT_EQ(DeviceHelper::GetMacAddress(), "02:1A:2B:3C:4D:5E");
}

TEST_F(DeviceHelperTest, OnlyLoginAndPurchaseSendAPing) {
  PingServer server(std::string(R"({"status":1})"));
  DeviceSettingsFolder folder("tracking_base_url=" + server.url() + "/adapi/\ntracking_key=1234567890123\n");
  // Neither the word "payment" nor an empty one opens a connection through SendTrack, although the
  // purchase ping further down uses a path of that name. The count is read before anything that
  // does send.
  Platform::Instance().SendTrack("payment");
  Platform::Instance().SendTrack("");
  EXPECT_EQ(ios::URLConnection::ActiveCount(), 0u);
  DeviceHelper::SendTrackPurchase();
  DeviceHelper::SendTrackLogin();
  DeviceHelper::SetupAnalytics();
  // The pings are still under way when the calls return. Waiting for both conditions matters: the
  // server may have counted the third request while its connection is still open on this side.
  ASSERT_TRUE(TurnUntil([&] { return server.requests() == 3 && ios::URLConnection::ActiveCount() == 0; }));
  std::vector<std::string> paths;
  // Everything from the '?' on is cut off, so the comparison covers the method and path and leaves
  // the query out.
  for (const auto& line : server.requestLines()) paths.push_back(line.substr(0, line.find('?')));
  // The three requests may arrive in a different order from the calls, so they are sorted before
  // comparing. SetupAnalytics accounts for the "activate" path.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"GET /adapi/activate", "GET /adapi/login", "GET /adapi/payment"}));
}

TEST_F(DeviceHelperTest, BuildSettingsAndFactsReachTheScripts) {
  DeviceSettingsFolder folder(
      "channel_id=7\nversion_number=2.3.4.5\nconfig_ip=127.0.0.1:9\nserver_list_url=http://127.0.0.1:9/l.txt\n"
      "update_server_url=http://127.0.0.1:9/u/\nupdate_server_root=r/\nnotice_url=http://127.0.0.1:9/n.html\n");
  EXPECT_EQ(DeviceHelper::GetChannelID(), "7");
  EXPECT_EQ(DeviceHelper::GetVersionNumber(), "2.3.4.5");
  // No separate switch is set here: the settings hold a config_ip line and the answer is true.
  EXPECT_TRUE(DeviceHelper::IsUseConfigIp());
  EXPECT_EQ(DeviceHelper::GetConfigIp(), "127.0.0.1:9");
  EXPECT_EQ(DeviceHelper::GetServerListUrl(), "http://127.0.0.1:9/l.txt");
  EXPECT_EQ(DeviceHelper::GetUpdateServerUrl(), "http://127.0.0.1:9/u/");
  EXPECT_EQ(DeviceHelper::GetUpdateServerRoot(), "r/");
  EXPECT_EQ(DeviceHelper::GetNoticeUrl(), "http://127.0.0.1:9/n.html");
  // The system and device names have no line in the settings above; they come from the simulated
  // device.
  EXPECT_EQ(DeviceHelper::GetSystemName(), "iPhone OS");
  EXPECT_EQ(DeviceHelper::GetDeviceName(), "Player's iPhone");
}

TEST_F(DeviceHelperTest, ThePaymentStyleIsThePaymentSettingAndTwoWhenItIsUnsetOrNotANumber) {
  // The whole value must be a number: "4x" gives 2, not 4. An empty value and a missing line give
  // 2 as well.
  const std::pair<const char*, int32_t> cases[] = {
      {"", 2},
      {"iap_style=4\n", 4},
      {"iap_style=3\n", 3},
      {"iap_style=\n", 2},
      {"iap_style=x\n", 2},
      {"iap_style=4x\n", 2},
  };
  // The payment setting has a file of its own, apart from the lines passed to
  // DeviceSettingsFolder. The stream is a temporary, closed at the end of the statement, so the
  // text is on disk before IAPStyle reads it.
  const auto payment = [](const std::string& lines) {
    std::ofstream(std::filesystem::path(eng::Application::persistentDataPath()) / ios::PaymentRoute::kSettingsFile)
        << lines;
  };
  for (const auto& [lines, style] : cases) {
    DeviceSettingsFolder folder("");
    payment(lines);
    EXPECT_EQ(DeviceHelper::IAPStyle(), style) << lines;
  }
  // Off the iPhone player the answer is 3 whatever the file says. With iap_style=2 written, both
  // the setting and the fallback would give 2, so 3 can come from neither.
  eng::Application::SetPlatform(eng::RuntimePlatform::LinuxPlayer);
  DeviceSettingsFolder folder("");
  payment("iap_style=2\n");
  EXPECT_EQ(DeviceHelper::IAPStyle(), 3);
}

TEST_F(DeviceHelperTest, InitStateStartsBothConversionTrackersAndTheSecondPaymentService) {
  DeviceSettingsFolder folder("tracker_app_id=11\nconversion_id=22\nconversion_label=lab\n");
  // The service must start out stopped, or the check after InitState would prove nothing.
  EXPECT_FALSE(ios::PaymentService::Instance().started());
  DeviceHelper::InitState();
  // The order counts as well as the content: the first tracker starts with id 11 before its goal
  // is reported, and the second then gets conversion 22 with its label.
  EXPECT_EQ(ios::ConversionTrackers::calls(),
            (std::vector<std::string>{"start 11", "goal application download", "conversion 22 lab 0 once"}));
  EXPECT_TRUE(ios::PaymentService::Instance().started());
}

TEST(DeviceHelperElsewhereTest, OffTheDeviceTheFixedAnswersStandAndNothingIsSent) {
  eng::test::World world;
  // On the device this locale would answer "FR"; here both country and locale stay empty, so the
  // device facts are not consulted.
  ios::DeviceFacts::Current().localeIdentifier = "fr_FR";
  EXPECT_EQ(DeviceHelper::GetChannelID(), "1");
  // Off the device the system name is the same text as the channel id, "1".
  EXPECT_EQ(DeviceHelper::GetSystemName(), DeviceHelper::GetChannelID());
  EXPECT_EQ(DeviceHelper::GetUserContry(), "");
  EXPECT_EQ(DeviceHelper::GetUserLocale(), "");
  EXPECT_EQ(DeviceHelper::GetNetworkState(), "other");
  EXPECT_EQ(DeviceHelper::GetNetWorkProvider(), "Unknow");
  EXPECT_FALSE(DeviceHelper::IsUseConfigIp());
  EXPECT_EQ(DeviceHelper::GetServerListUrl(), "");
  DeviceHelper::SetupAnalytics();
  DeviceHelper::SendTrackLogin();
  DeviceHelper::InitState();
  DeviceHelper::PPLogin();
  // Checked after the calls that would have sent, logged in or started something on the device, so
  // the empty lists cover them all.
  EXPECT_EQ(ios::URLConnection::ActiveCount(), 0u);
  EXPECT_TRUE(ios::ConversionTrackers::calls().empty());
  EXPECT_TRUE(ios::PPStore::calls().empty());
  EXPECT_FALSE(ios::PaymentService::Instance().started());
  EXPECT_FALSE(DeviceHelper::IAppPayBuy("10016", 106));
}

TEST(ApplicationShellTest, AudioSessionFollowsLaunchBackgroundAndForeground) {
  eng::test::World world;
  ApplicationShell::DidFinishLaunching();
  ApplicationShell::DidEnterBackground();
  // The surface is marked lost once, before two returns to the foreground. One recreation is
  // expected, so the second return finds nothing to rebuild, while the audio session is set up
  // both times.
  ios::EngineView::Main().surfaceLost = true;
  ApplicationShell::WillEnterForeground();
  ApplicationShell::WillEnterForeground();
  // Each step records a category and then an active line, so four steps make eight entries; just
  // the background step ends in "active false".
  EXPECT_EQ(ios::AudioSession::calls(),
            (std::vector<std::string>{"category SoloAmbient", "active true", "category SoloAmbient", "active false",
                                      "category SoloAmbient", "active true", "category SoloAmbient", "active true"}));
  EXPECT_EQ(ios::EngineView::Main().surfaceRecreations(), 1);
}

}  // namespace
