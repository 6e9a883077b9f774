#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "GameServer.h"
#include "LoginWorld.h"
#include "base/DeviceKey.h"
#include "battle/BattleRoundData.h"
#include "battle/BattleScenes.h"
#include "battle/BattleStandInAssets.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/StandInAssets.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "player/FormationKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/messages/CSAskUserData.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/messages/DataBattle.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/HelpWindowController.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

namespace {

using card_net::HTTPClientAPI;
using card_net::NetPrefKeys;
using eng::PlayerPrefs;
namespace msg = kelgame::message;

constexpr int32_t kCSLogin = 20002;
constexpr int32_t kCSAskUserData = 20004;
constexpr int32_t kCSShop = 20070;

// New guests are the run command's guest: past the tutorial with a team of five.
ServerOptions Options() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.readyGuest = true;
  return options;
}

// The login scene as the game boots it, against the local game server over loopback. The main
// scene is a bare stand-in, its camera and its root's object: reaching it is what these tests
// look at.
class LoginSceneTest : public ::testing::Test {
 protected:
  explicit LoginSceneTest(ServerOptions options = Options()) : server(options), world(server.BaseUrl()) {
    ServerListDownloader::useResUpdate = false;
    CoreScenes::Register();
    eng::Scenes::Register(SceneNames::MainScene, [] {
      auto camera = eng::GameObject::Create("Main Camera");
      camera->SetTag(eng::Camera::kMainCameraTag);
      camera->AddComponent<eng::Camera>();
      eng::GameObject::Create(std::string(MainUILogic::kRootName));
    });
    world.Boot(SceneNames::LoginScene);
  }

  bool StepUntil(const std::function<bool()>& pred, float seconds) { return world.StepUntil(pred, seconds); }
  eng::Ref<SplashController> Splash() const { return eng::Object::FindObjectOfType<SplashController>(); }
  bool LoginReady() const {
    auto splash = Splash();
    auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
    return downloader && !downloader->enabled();
  }
  bool PressLogin() {
    auto splash = Splash();
    return splash && world.Tap(splash->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject());
  }
  std::vector<GameServer::Request> Sent(int32_t id) const {
    std::vector<GameServer::Request> out;
    for (const auto& r : server.Requests()) {
      if (r.messageId == id) out.push_back(r);
    }
    return out;
  }
  // A saved formation with the team (five card ids) in reverse order.
  static void SaveReversedFormation(const std::vector<int64_t>& team) {
    PlayerPrefs::SetInt(std::string(FormationKeys::FormationSetKey), 1);
    for (int i = 0; i < 5; ++i)
      PlayerPrefs::SetInt(std::string(FormationKeys::PositionKeys[i]),
                          static_cast<int32_t>(team[static_cast<size_t>(4 - i)]));
    PlayerPrefs::SetInt(std::string(FormationKeys::PositionKeys[5]), -1);
  }
  // The server's guest account 10001, made now so that its card ids are known, and kept for the
  // server as its list names it.
  std::vector<int64_t> PutGuest(const std::function<void(Player&)>& change = {}) {
    Player guest = server.NewPlayer();
    if (change) change(guest);
    server.PutPlayer(guest);
    AccountManager::KeepGuest(ListedServer(), guest.accountId, server.AddDeviceKey(guest.accountId));
    return guest.team;
  }
  std::string ListedServer() const {
    return AccountManager::ServerOf(GameServer::ServerListId, server.BaseUrl() + GameServer::GamePath);
  }
  static std::vector<int32_t> SavedFormation() {
    std::vector<int32_t> positions;
    for (const auto key : FormationKeys::PositionKeys) positions.push_back(PlayerPrefs::GetInt(std::string(key)));
    return positions;
  }
  static msg::CSLogin LoginRequest(const GameServer::Request& r) {
    msg::CSLogin login;
    login.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    return login;
  }

  GameServer server;
  LoginWorld world;
};

TEST_F(LoginSceneTest, GuestLoginReachesTheMainSceneWithTheModelFilled) {
  PlayerPrefsX::CountUsage(5);
  PlayerPrefsX::CountUsage(5);
  SaveReversedFormation({1004, 1003, 1002, 1001, 1000});
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  const std::string gameUrl = server.BaseUrl() + GameServer::GamePath;
  EXPECT_EQ(HTTPClientAPI::serverUri, gameUrl);

  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f));

  const auto logins = Sent(kCSLogin);
  ASSERT_EQ(logins.size(), 1u);
  const msg::CSLogin login = LoginRequest(logins[0]);
  EXPECT_EQ(login.LoginType(), SplashController::kWindowLoginType);
  EXPECT_EQ(login.AccountId(), "");  // a first login: no saved account, no guest id yet
  EXPECT_FALSE(login.HasUsername());
  // The key the device made for its guest, kept as the guest's proof.
  EXPECT_TRUE(base::DeviceKey::IsWellFormed(login.Uid())) << login.Uid();
  EXPECT_EQ(AccountManager::GuestProofOf(AccountManager::CurrentServer()), login.Uid());
  ASSERT_EQ(login.infoCount(), 1);
  EXPECT_EQ(login.infoList()[0].Id(), 5);
  EXPECT_EQ(login.infoList()[0].Value(), 2);
  EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsX::ButtonStatKeyOf(5)));  // sent, so cleared
  EXPECT_EQ(PlayerPrefs::GetInt(std::string(NetPrefKeys::LoginClickCopyKey)), 1);

  const auto asks = Sent(kCSAskUserData);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].session.size(), 32u);  // the session header of the login reply comes back

  EXPECT_EQ(AccountManager::GuestIdOf(AccountManager::CurrentServer()), "10001");
  EXPECT_EQ(AccountManager::CurrentServer(), "1@127.0.0.1") << "the list's row 1";
  EXPECT_EQ(PlayerPrefs::GetString(std::string(NetPrefKeys::LastServerAccountIdKey)), "10001");
  EXPECT_EQ(PlayerPrefs::GetString(std::string(NetPrefKeys::LastUidKey)), login.Uid());
  // The first login to a server dropped the saved formation; the user data saved the team's.
  EXPECT_EQ(PlayerPrefs::GetInt(std::string(FormationKeys::FormationSetKey)), 1);
  const std::vector<int64_t> guestTeam = server.GetPlayer(10001)->team;
  std::vector<int32_t> team(guestTeam.begin(), guestTeam.end());
  team.push_back(-1);
  EXPECT_EQ(SavedFormation(), team);
  EXPECT_EQ(PlayerPrefs::GetString(std::string(SplashController::LastServerAddressKey)), gameUrl);
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  EXPECT_EQ(me->accountID, 10001);
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_END);
}

TEST_F(LoginSceneTest, ASecondLoginAsksWithTheGuestIdAndKeepsTheFormation) {
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  const std::vector<int64_t> team = PutGuest();
  PlayerPrefs::SetString(std::string(SplashController::LastServerAddressKey), HTTPClientAPI::serverUri);
  SaveReversedFormation(team);
  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f));
  const auto logins = Sent(kCSLogin);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(LoginRequest(logins[0]).AccountId(), "10001");
  // Kept (the model places the leader by its own rules), not rebuilt in team order.
  std::vector<int32_t> inOrder(team.begin(), team.end());
  inOrder.push_back(-1);
  EXPECT_NE(SavedFormation(), inOrder);
  EXPECT_EQ(SavedFormation()[1], team[3]);
}

// A shop purchase that timed out, then the menu's logout, then a login that times out too: the
// login's no-answer box's OK sends nothing of the account before the logout, and the login goes
// on when its reply comes.
TEST_F(LoginSceneTest, AfterALogoutNothingOfTheEarlierAccountIsSentAgain) {
  constexpr int32_t kHeldMs = 60000;  // until the faults are cleared
  constexpr int32_t kBagSlots = 1;
  const std::string noAnswer = "The server did not answer. Tap OK to try again.";
  const std::string mayBeDone =
      "The server did not answer, so this may or may not have been done. Tap OK to see your game as the server "
      "keeps it.";
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f));
  server.SetFault(kCSShop, Fault::Delay(kHeldMs).Times(1));
  card_net::NetworkSender::Instance().buySth(nullptr, kBagSlots);
  ASSERT_TRUE(StepUntil([&] { return Sent(kCSShop).size() == 1; }, 5.0f));
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  world.RunFor(16.0f);
  ASSERT_EQ(LoginWorld::OpenBoxText(), mayBeDone);

  eng::GameObject::Create("Help")->AddComponent<HelpWindowController>()->OnReturnToLogin();
  ASSERT_TRUE(
      StepUntil([&] { return eng::Application::loadedLevelName() == SceneNames::LoginScene && LoginReady(); }, 10.0f));
  server.SetFault(kCSLogin, Fault::Delay(kHeldMs).Times(1));
  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([&] { return Sent(kCSLogin).size() == 2; }, 5.0f));
  world.RunFor(16.0f);
  ASSERT_EQ(LoginWorld::OpenBoxText(), noAnswer);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  world.Steps(8);
  EXPECT_EQ(Sent(kCSShop).size(), 1u);

  server.ClearFaults();
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f));
  EXPECT_EQ(Sent(kCSShop).size(), 1u);
}

class UnfinishedFightLoginTest : public LoginSceneTest {
 protected:
  // The battle scene's art and widgets, registered as the game registers them at start.
  UnfinishedFightLoginTest() {
    BattleScenes::Register();
    StandInAssets::RegisterSounds();
    BattleStandInAssets::Register();
    BattleHudPrefabs::Register();
  }
};

TEST_F(UnfinishedFightLoginTest, AFightLeftUnfinishedOpensTheBattleScene) {
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  // The guest left the first fight of its first stage won and unclosed.
  PutGuest([](Player& guest) {
    msg::DataBattle battle;
    battle.SetWin_idx(0);
    battle.SetMissionID(guest.stages.begin()->first);
    battle.SetRound_count(1);
    guest.fight.missionId = guest.stages.begin()->first;
    guest.fight.round = 1;
    guest.fight.won = true;
    guest.fight.log = battle.ToByteArray();
  });
  ASSERT_TRUE(PressLogin());
  ASSERT_TRUE(StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::BattleScene; }, 10.0f));
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  EXPECT_TRUE(me->returnToSubCopy);
  ASSERT_TRUE(me->battleRoundData);
  EXPECT_TRUE(me->battleRoundData->isLastBattle);
  EXPECT_EQ(me->battleRoundData->missionId, me->normalCopys.at(0)->id) << "the player's first stage";
}

class NewPlayerLoginTest : public LoginSceneTest {
 protected:
  static ServerOptions NewPlayer() {
    ServerOptions options = Options();
    options.readyGuest = false;
    return options;
  }
  NewPlayerLoginTest() : LoginSceneTest(NewPlayer()) {}
};

// The user data, without cards, tells it is new: no card is chosen before the story's end.
TEST_F(NewPlayerLoginTest, ANewPlayerGoesToTheStoryWindowAfterItsUserDataHoldsNoCards) {
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  ASSERT_TRUE(PressLogin());
  auto root = eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>();
  ASSERT_TRUE(StepUntil([&] { return root->currentIndex == LoginLogic::ChildIndex::Guide; }, 10.0f));
  world.Steps(64);
  EXPECT_EQ(Sent(kCSLogin).size(), 1u);
  ASSERT_EQ(Sent(kCSAskUserData).size(), 1u);
  msg::CSAskUserData ask;
  const std::string body = Sent(kCSAskUserData)[0].body;
  ask.ParseFrom(std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_NE(ask.IsNewUser(), 1);
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::LoginScene);
  EXPECT_TRUE(AccountManager::get_Instance()->IsInGame);
}

// A player who has chosen a card, whose server reports a finished tutorial step the client's
// tutorial table does not hold: the login goes on to the user data and the main scene with the
// tutorial finished, never to the story.
struct ForeignStep {
  int32_t finished;
  const char* errorLine;  // expected, or null
};

class ForeignStepLoginTest : public LoginSceneTest, public ::testing::WithParamInterface<ForeignStep> {};

TEST_P(ForeignStepLoginTest, APlayerWithCardsReachesTheMainSceneWithTheTutorialFinished) {
  if (GetParam().errorLine) world.ExpectLog(eng::LogType::Error, GetParam().errorLine);
  PutGuest([](Player& guest) { guest.finishStep = GetParam().finished; });
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  ASSERT_TRUE(PressLogin());
  auto root = eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>();
  bool story = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        story = story || (root && root->currentIndex == LoginLogic::ChildIndex::Guide);
        return eng::Application::loadedLevelName() == SceneNames::MainScene;
      },
      10.0f));
  EXPECT_FALSE(story);
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_END);
  EXPECT_EQ(Sent(kCSAskUserData).size(), 1u);
  const std::string body = Sent(kCSAskUserData)[0].body;
  msg::CSAskUserData ask;
  ask.ParseFrom(std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_NE(ask.IsNewUser(), 1) << "no card is chosen again";
}

INSTANTIATE_TEST_SUITE_P(Steps, ForeignStepLoginTest,
                         ::testing::Values(ForeignStep{0, "tutorial step 0 for a player who has cards"},
                                           ForeignStep{901, nullptr}, ForeignStep{150, "is no step of the tutorial"},
                                           ForeignStep{203, "is no step of the tutorial"},
                                           ForeignStep{-7, "is no step of the tutorial"}));

// A damaged install: a built-in table that cannot be read, met as the player logs in (the Popup
// table by the waiting box before the login goes out, the Card table by the user data). The
// player reads a fixed message that needs no table, and it stays over every other box and the
// waiting box's time-out until its button is pressed.
TEST(DamagedInstallTest, ABuiltInTableThatCannotBeReadTellsThePlayerToInstallTheGameAgain) {
  struct Case {
    const char* table;
    const char* damaged;
    size_t logins;
  };
  const Case cases[] = {
      {"Popup", "103\tLoading\n", 0},
      {"Card", "1001\t39 columns are missing\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    GameServer server(Options());
    LoginWorld world(server.BaseUrl());
    world.AllowErrors();
    world.WriteBuiltInTable(c.table, c.damaged);
    ServerListDownloader::useResUpdate = false;
    CoreScenes::Register();
    world.Boot(SceneNames::LoginScene);
    const auto splash = [] { return eng::Object::FindObjectOfType<SplashController>(); };
    ASSERT_TRUE(
        world.StepUntil([&] { return splash() && !splash()->GetComponent<ServerListDownloader>()->enabled(); }, 5.0f));
    ASSERT_TRUE(world.Tap(splash()->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject()));
    std::string text(BoxManager::kDamagedDataText);
    text.replace(text.find(BoxManager::kLineBreakMark), BoxManager::kLineBreakMark.size(), BoxManager::kLineBreak);
    ASSERT_TRUE(world.StepUntil([&] { return LoginWorld::OpenBoxText() == text; }, 10.0f)) << LoginWorld::OpenBoxText();
    EXPECT_EQ(world.CountLog(eng::LogType::Error,
                             "Table file " + std::string(c.table) + ".txt: the built-in copy cannot be read"),
              1u);

    BoxManager::showMessage("another box", "another title");
    BoxManager::removeMessage();
    BoxManager::removeWaitingMessage();
    world.StepUntil([] { return false; }, 20.0f);
    EXPECT_EQ(LoginWorld::OpenBoxText(), text);
    size_t logins = 0;
    for (const auto& r : server.Requests()) logins += r.messageId == kCSLogin;
    EXPECT_EQ(logins, c.logins);
    ASSERT_TRUE(BoxManager::getYesButton());
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    world.Step();
    EXPECT_FALSE(BoxManager::getCurrentBox());
  }
}

class MaintenanceLoginTest : public LoginSceneTest {
 protected:
  static ServerOptions Maintenance() {
    ServerOptions options = Options();
    options.serverState = 4;
    return options;
  }
  MaintenanceLoginTest() : LoginSceneTest(Maintenance()) {}
};

TEST_F(MaintenanceLoginTest, AServerUnderMaintenanceShowsItsMessageAndSendsNothing) {
  ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
  ASSERT_TRUE(Splash()->isMaintenance);
  const std::string key(LoginLogic::LoginClickKey);
  const int32_t clicks = PlayerPrefs::GetInt(key);
  ASSERT_TRUE(PressLogin());
  world.Steps(64);
  EXPECT_EQ(LoginWorld::OpenBoxText(), SplashController::MaintenanceText);
  EXPECT_TRUE(Sent(kCSLogin).empty());
  EXPECT_EQ(PlayerPrefs::GetInt(key), clicks);
  EXPECT_FALSE(PlayerPrefs::HasKey(std::string(SplashController::LastServerAddressKey)));
}

}  // namespace
