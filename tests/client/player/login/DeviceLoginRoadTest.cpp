#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "GameServer.h"
#include "LoginWorld.h"
#include "PingServer.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MessageBoxController.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "ios/DeviceFacts.h"
#include "ios/PPStore.h"
#include "ios/ScriptMessages.h"
#include "native/DeviceHelper.h"
#include "native/NativeBridge.h"
#include "player/AccountPrefKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/PPHelper.h"
#include "tables/TableManager.h"

namespace {

namespace msg = kelgame::message;

constexpr int32_t kDeviceCSLogin = 20002;
constexpr const char* kCarrier = "\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8";

// New guests are past the tutorial unless a test says otherwise.
ServerOptions DeviceServerOptions() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.readyGuest = true;
  return options;
}

// The login scene on the device: the platform forced to the iPhone player, the device settings
// pointing at the local game server and at the test's tracking server, the phone's facts from
// the stand-in. Each frame also turns the run loop, as the client does.
class DeviceLoginRoadTest : public ::testing::Test {
 protected:
  explicit DeviceLoginRoadTest(ServerOptions options = DeviceServerOptions())
      : server(options), tracking(std::string(R"({"status":1})")), world(server.BaseUrl()) {
    ServerListDownloader::useResUpdate = false;
    world.turnRunLoop = true;
    eng::Application::SetPlatform(eng::RuntimePlatform::IPhonePlayer);
    std::ofstream(world.data() / "settings" / "device.txt")
        << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
        << "update_server_url=" << server.BaseUrl() << "/update/\nupdate_server_root=card/\n"
        << "channel_id=1\nversion_number=1.0.0.0\nbundle_id=net.cardclient.game\n"
        << "tracking_base_url=" << tracking.url() << "/adapi/\ntracking_key=7302958146203\n";
    ios::DeviceFacts::Current().localeIdentifier = "zh_TW";
    ios::DeviceFacts::Current().carrierName = kCarrier;
    NativeBridge::WireMessages();
    CoreScenes::Register();
    eng::Scenes::Register(SceneNames::MainScene, [] {
      auto camera = eng::GameObject::Create("Main Camera");
      camera->SetTag(eng::Camera::kMainCameraTag);
      camera->AddComponent<eng::Camera>();
    });
  }

  bool StepUntil(const std::function<bool()>& pred, float seconds) { return world.StepUntil(pred, seconds); }
  bool LoginReady() const {
    auto splash = eng::Object::FindObjectOfType<SplashController>();
    auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
    return downloader && !downloader->enabled();
  }
  bool PressLogin() {
    auto splash = eng::Object::FindObjectOfType<SplashController>();
    return splash && world.Tap(splash->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject());
  }
  std::vector<std::string> PingPaths() const {
    std::vector<std::string> paths;
    for (const auto& line : tracking.requestLines()) paths.push_back(line.substr(0, line.find('?')));
    return paths;
  }

  GameServer server;
  PingServer tracking;
  LoginWorld world;
};

TEST_F(DeviceLoginRoadTest, TheLoginCarriesThePhonesFactsAndOnlyTheFirstLaunchIsReported) {
  world.Boot(SceneNames::LoginScene);
  ASSERT_TRUE(StepUntil([&] { return LoginReady() && tracking.requests() == 1; }, 5.0f));
  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f));

  std::vector<GameServer::Request> logins;
  for (const auto& r : server.Requests())
    if (r.messageId == kDeviceCSLogin) logins.push_back(r);
  ASSERT_EQ(logins.size(), 1u);
  msg::CSLogin login;
  login.ParseFrom(std::vector<uint8_t>(logins[0].body.begin(), logins[0].body.end()));
  EXPECT_EQ(login.Area(), "zh_TW");
  EXPECT_EQ(login.Country(), "CN");
  EXPECT_EQ(login.DeviceSystem(), "iPhone OS");
  EXPECT_EQ(login.NetworkType(), "wifi");
  EXPECT_EQ(login.DownloadType(), "1");
  EXPECT_EQ(login.Operator(), kCarrier);
  EXPECT_EQ(login.Version(), "1.0.0.0");

  // The second launch keeps the preferences: no activation ping, and a player past the
  // tutorial sends no login ping.
  world.Boot(SceneNames::LoginScene);
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  world.Steps(16);
  EXPECT_EQ(PingPaths(), std::vector<std::string>{"GET /adapi/activate"});
}

class NewDevicePlayerTest : public DeviceLoginRoadTest {
 protected:
  static ServerOptions NewPlayer() {
    ServerOptions options = DeviceServerOptions();
    options.readyGuest = false;
    return options;
  }
  NewDevicePlayerTest() : DeviceLoginRoadTest(NewPlayer()) {}
};

TEST_F(NewDevicePlayerTest, ANewAccountsFirstLoginSendsTheLoginPing) {
  world.Boot(SceneNames::LoginScene);
  ASSERT_TRUE(StepUntil([&] { return LoginReady() && tracking.requests() == 1; }, 5.0f));
  ASSERT_TRUE(PressLogin());
  auto root = eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>();
  ASSERT_TRUE(StepUntil([&] { return root->currentIndex == LoginLogic::ChildIndex::Guide && tracking.requests() == 2; },
                        10.0f));
  EXPECT_EQ(PingPaths(), (std::vector<std::string>{"GET /adapi/activate", "GET /adapi/login"}));
}

// A build of the PP store's channel: the login goes by the store's token, which arrives by
// message to PPHelper; the store's own calls do nothing here.
class PPLoginRoadTest : public DeviceLoginRoadTest {
 protected:
  PPLoginRoadTest() {
    std::ofstream(world.data() / "settings" / "device.txt", std::ios::app)
        << "channel_id=" << DeviceHelper::PPChannelID << "\n";
  }
  std::vector<msg::CSLogin> Logins() const {
    std::vector<msg::CSLogin> out;
    for (const auto& r : server.Requests()) {
      if (r.messageId != kDeviceCSLogin) continue;
      out.emplace_back();
      out.back().ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    }
    return out;
  }
  static std::string BoxText() {
    const auto box = ClientWorld::OpenBox();
    return box ? ClientWorld::LabelText(box->textLabel) : std::string();
  }
  static void StoreGivesToken(const std::string& token) {
    ios::ScriptMessages::Send(std::string(PPHelper::kObjectName), std::string(PPHelper::kGetTokenKey), token);
  }
};

TEST_F(PPLoginRoadTest, TheStoresTokenLogsInARefusedOneAsksForTheStoresLoginAgainAndNoTokenIsLogged) {
  const int64_t account = server.PutPlayer(server.NewPlayer());
  world.Boot(SceneNames::LoginScene);
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));

  // No token yet: the press asks the store to log in, which says in the log that it cannot, and
  // sends nothing in the time the token's login below takes to arrive.
  // (The scene's start has asked once already.)
  const auto storeLogins = [] { return ios::PPStore::calls().size(); };
  const auto said = [] { return eng::test::World::CountLog(eng::LogType::Warning, "PP store: this build has no"); };
  ASSERT_EQ(storeLogins(), 1u);
  const size_t requests = server.Requests().size();
  ASSERT_TRUE(PressLogin());
  EXPECT_FALSE(card_net::NetworkSender::Instance().busy);
  EXPECT_EQ(storeLogins(), 2u);
  EXPECT_EQ(said(), 2u);
  constexpr float kArrival = 2.0f;
  EXPECT_FALSE(StepUntil([&] { return server.Requests().size() > requests; }, kArrival));

  // A token the store did not issue: pop-up 171, whose button asks the store again.
  StoreGivesToken("pp-not-issued");
  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([&] { return Logins().size() == 1; }, kArrival));
  const std::string refused = QvGame::Table::TableManager::GetPopupByID(SplashController::kReLogPPPopup)->get_Content();
  ASSERT_TRUE(StepUntil([&] { return BoxText() == refused; }, 10.0f)) << BoxText();
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(storeLogins(), 3u);
  world.Steps(16);
  EXPECT_FALSE(ClientWorld::OpenBox());
  EXPECT_EQ(Logins().size(), 1u);
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::LoginScene);

  // The store's token: the token login, then the account's data and the main scene.
  const std::string token = server.IssueStoreToken(account);
  StoreGivesToken(token);
  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f));
  EXPECT_EQ(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID, account);
  const auto logins = Logins();
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1].Type(), SplashController::kPPLoginType);
  EXPECT_EQ(logins[1].Token(), token);
  EXPECT_EQ(logins[1].Username(), "");
  for (const auto& entry : eng::Debug::Entries())
    EXPECT_EQ(entry.message.find(token), std::string::npos) << "the client logged the token: " << entry.message;
}

TEST_F(PPLoginRoadTest, TheWindowsGameLoginOnTheStoreChannelSendsTheAccountTheStoreLoginGave) {
  const int64_t account = server.PutPlayer(server.NewPlayer());
  const int64_t guest = server.PutPlayer(server.NewPlayer());
  world.Boot(SceneNames::LoginScene);
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  // The store's login gave the model its account; the device also holds a guest account.
  AccountManager::KeepGuest(AccountManager::CurrentServer(), guest, server.AddDeviceKey(guest));
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID = account;
  // The store's login also answered the Uid that proves this device.
  eng::PlayerPrefs::SetString(card_net::NetPrefKeys::LastUidKey, server.AddDeviceKey(account));
  eng::PlayerPrefs::SetString(std::string(AccountPrefKeys::LastUidServerKey), AccountManager::CurrentServer());
  eng::Object::FindObjectOfType<SplashController>()->VEloLogin();
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f));
  const auto logins = Logins();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].AccountId(), std::to_string(account));
  EXPECT_EQ(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID, account);
}

}  // namespace
