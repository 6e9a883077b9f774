// Saved guests kept for each game server of the list, and the login this device cannot prove.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameServer.h"
#include "LoginWorld.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/MainUILogic.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "ngui/UIPopupList.h"
#include "player/AccountPrefKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "player/login/VeloForms.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

namespace saved_guests_test {
namespace {

using eng::PlayerPrefs;
namespace msg = kelgame::message;

constexpr int32_t kCSLogin = 20002;
constexpr int32_t kCSAskUserData = 20004;
constexpr int32_t kNotThisDevice = 150;

ServerOptions Options() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.readyGuest = true;
  return options;
}

std::string PopupText(int32_t id) {
  const auto* row = QvGame::Table::TableManager::GetPopupByID(id);
  return row ? row->get_Content() : std::string("<no row " + std::to_string(id) + ">");
}

// The login scene with a scripted server list naming two local game servers, Alpha (id 1) and
// Beta (id 2), both on 127.0.0.1; the game requests go to them over loopback.
class SavedGuestsTest : public ::testing::Test {
 protected:
  SavedGuestsTest() : alpha(Options()), beta(Options()) {
    ServerListDownloader::useResUpdate = false;
    CoreScenes::Register();
    eng::Scenes::Register(SceneNames::MainScene, [] {
      auto camera = eng::GameObject::Create("Main Camera");
      camera->SetTag(eng::Camera::kMainCameraTag);
      camera->AddComponent<eng::Camera>();
      eng::GameObject::Create(std::string(MainUILogic::kRootName));
    });
    list = Row(1, "Alpha", Address(alpha)) + Row(2, "Beta", Address(beta));
  }

  static std::string Address(const GameServer& server) { return server.BaseUrl() + GameServer::GamePath; }
  static std::string Row(int32_t id, const std::string& name, const std::string& address) {
    return std::to_string(id) + "\t" + name + "\t" + address + "\t1\n";
  }
  static std::string Name(const std::string& row) { return row + std::string(SplashController::StateSuffixes[1]); }
  std::string AlphaServer() const { return AccountManager::ServerOf(1, Address(alpha)); }
  std::string BetaServer() const { return AccountManager::ServerOf(2, Address(beta)); }

  // The login scene afresh, its list read; then the row of that name chosen.
  void OpenLogin(const std::string& row = {}) {
    world.web->SetText(LoginWorld::kListUrl, list);
    if (eng::Application::loadedLevelName() == SceneNames::LoginScene) {
      AccountManager::EndSessionAtLogin({});
      world.Step();
    } else {
      world.Boot(SceneNames::LoginScene);
    }
    ASSERT_TRUE(world.StepUntil(
        [] {
          const auto splash = eng::Object::FindObjectOfType<SplashController>();
          return splash && !splash->GetComponent<ServerListDownloader>()->enabled();
        },
        5.0f));
    if (!row.empty()) Splash()->serverPopup->SetSelection(Name(row));
  }
  static eng::Ref<SplashController> Splash() { return eng::Object::FindObjectOfType<SplashController>(); }
  bool PressLogin() {
    return world.Tap(Splash()->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject());
  }
  bool InGame() {
    return world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }, 10.0f);
  }
  // Logs in on the row and comes back to the login.
  void LogInOn(const std::string& row) {
    ASSERT_NO_FATAL_FAILURE(OpenLogin(row));
    ASSERT_TRUE(PressLogin());
    ASSERT_TRUE(InGame());
    ASSERT_TRUE(world.StepUntil([] { return !card_net::NetworkSender::Instance().busy.load(); }, 10.0f));
  }
  static std::vector<msg::CSLogin> Logins(const GameServer& server) {
    std::vector<msg::CSLogin> out;
    for (const auto& r : server.Requests()) {
      if (r.messageId != kCSLogin) continue;
      out.emplace_back().ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    }
    return out;
  }
  // Every account key the device holds for the servers, with its value.
  std::map<std::string, std::string> Keys() const {
    std::map<std::string, std::string> out;
    for (const std::string& key : AccountManager::AccountKeys({AlphaServer(), BetaServer()}))
      if (PlayerPrefs::HasKey(key)) out[key] = PlayerPrefs::GetString(key);
    return out;
  }

  GameServer alpha;
  GameServer beta;
  LoginWorld world;
  std::string list;
};

TEST_F(SavedGuestsTest, EachServerOpensOnlyItsOwnGuestWithOnlyItsOwnProof) {
  ASSERT_NO_FATAL_FAILURE(LogInOn("Beta"));
  ASSERT_NO_FATAL_FAILURE(LogInOn("Alpha"));
  ASSERT_NO_FATAL_FAILURE(LogInOn("Beta"));
  ASSERT_NO_FATAL_FAILURE(LogInOn("Alpha"));
  const std::string alphaGuest = AccountManager::GuestIdOf(AlphaServer());
  const std::string betaGuest = AccountManager::GuestIdOf(BetaServer());
  ASSERT_FALSE(alphaGuest.empty());
  ASSERT_FALSE(betaGuest.empty());
  const std::string alphaProof = AccountManager::GuestProofOf(AlphaServer());
  const std::string betaProof = AccountManager::GuestProofOf(BetaServer());
  EXPECT_NE(alphaProof, betaProof);
  // Each server: a first login with a key of its own, then its own guest with that key.
  for (const auto& [server, id, proof] :
       {std::tuple{&alpha, alphaGuest, alphaProof}, std::tuple{&beta, betaGuest, betaProof}}) {
    const auto logins = Logins(*server);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].AccountId(), "");
    EXPECT_EQ(logins[0].Uid(), proof);
    EXPECT_EQ(logins[1].AccountId(), id);
    EXPECT_EQ(logins[1].Uid(), proof);
  }

  // A list that gives Alpha's id to another host (the way to Beta named otherwise) gets neither
  // guest nor either proof.
  std::string elsewhere = Address(beta);
  elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
  list = Row(1, "Alpha", elsewhere);
  ASSERT_NO_FATAL_FAILURE(LogInOn("Alpha"));
  const auto logins = Logins(beta);
  ASSERT_EQ(logins.size(), 3u);
  EXPECT_EQ(logins[2].AccountId(), "");
  EXPECT_NE(logins[2].Uid(), alphaProof);
  EXPECT_NE(logins[2].Uid(), betaProof);
  EXPECT_EQ(AccountManager::GuestIdOf(AlphaServer()), alphaGuest);
  EXPECT_EQ(AccountManager::GuestIdOf(BetaServer()), betaGuest);
}

// A file an older build saved: its one guest, under the bare keys, with the address of the
// server it last logged in to.
TEST_F(SavedGuestsTest, AnOlderFilesGuestOpensOnTheServerItWasLastUsedWithAndNowhereElse) {
  Player player = alpha.NewPlayer();
  const int64_t guest = alpha.PutPlayer(player);
  PlayerPrefs::SetString(std::string(AccountPrefKeys::GuestAccountIdKey), std::to_string(guest));
  PlayerPrefs::SetString(std::string(AccountPrefKeys::GuestProofKey), alpha.AddDeviceKey(guest));
  PlayerPrefs::SetString(std::string(SplashController::LastServerAddressKey), Address(alpha));

  ASSERT_NO_FATAL_FAILURE(LogInOn(""));  // the row of the last address is chosen
  ASSERT_NO_FATAL_FAILURE(LogInOn("Beta"));
  ASSERT_EQ(Logins(alpha).size(), 1u);
  EXPECT_EQ(Logins(alpha)[0].AccountId(), std::to_string(guest));
  ASSERT_EQ(Logins(beta).size(), 1u);
  EXPECT_EQ(Logins(beta)[0].AccountId(), "");
  EXPECT_EQ(AccountManager::GuestIdOf(AlphaServer()), std::to_string(guest));
}

// The requests of the login's road answered 150: a login is told this device cannot open the
// account on this server and offered a new guest or the account login; a request after the login
// ends the session at the login. No key is forgotten either way.
enum class Start { Guest, MakerAccount, AccountForm };
struct Refusal {
  const char* name;
  Start start;
  int32_t request;
  int32_t popup;
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedLoginTest : public SavedGuestsTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  // Alpha's guest made by a first login and, for a maker account, that account made current
  // with this device's proof; then the login again, its request answered 150.
  void Refused() {
    ASSERT_NO_FATAL_FAILURE(LogInOn("Alpha"));
    if (GetParam().start == Start::MakerAccount) {
      Player maker = alpha.NewPlayer();
      maker.username = AccountManager::AccountInfo::Base64Encode("maker@velo.com");
      const int64_t id = alpha.PutPlayer(maker);
      AccountManager::get_Instance()->SetCurAccount(std::make_shared<AccountManager::AccountInfo>(maker.username, id));
      PlayerPrefs::SetString(card_net::NetPrefKeys::LastUidKey, alpha.AddDeviceKey(id));
      PlayerPrefs::SetString(std::string(AccountPrefKeys::LastUidServerKey), AlphaServer());
    }
    ASSERT_NO_FATAL_FAILURE(OpenLogin("Alpha"));
    kept = Keys();
    guest = AccountManager::GuestIdOf(AlphaServer());
    proof = AccountManager::GuestProofOf(AlphaServer());
    account = AccountManager::get_Instance()->GetLoginAccountID();
    SendRefused();
  }
  void SendRefused() {
    world.ExpectLog(eng::LogType::Error, "server error " + std::to_string(kNotThisDevice));
    alpha.SetFault(GetParam().request, Fault::Error(kNotThisDevice).Times(1));
    if (GetParam().start == Start::AccountForm) {
      VeloForms::Send(VeloForms::Request::Login, AccountManager::AccountInfo::Base64Encode("maker@velo.com"),
                      AccountManager::AccountInfo::Base64Encode("Secret1"), [](bool) {});
    } else {
      ASSERT_TRUE(PressLogin());
    }
    ASSERT_TRUE(world.StepUntil([] { return static_cast<bool>(BoxManager::getYesButton()); }, 10.0f));
    EXPECT_EQ(LoginWorld::OpenBoxText(), PopupText(GetParam().popup));
    EXPECT_EQ(Keys(), kept);
  }

  std::map<std::string, std::string> kept;
  std::string guest, proof, account;
};

TEST_P(RefusedLoginTest, KeepsEveryKeyAndOffersWhatThePlayerCanDo) {
  ASSERT_NO_FATAL_FAILURE(Refused());
  if (GetParam().popup != 310) {
    // The session ends at the login; the next login opens the same account.
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::LoginScene; }, 5.0f));
    ASSERT_NO_FATAL_FAILURE(OpenLogin("Alpha"));
    EXPECT_EQ(Keys(), kept);
    ASSERT_TRUE(PressLogin());
    ASSERT_TRUE(InGame());
    EXPECT_EQ(std::to_string(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID), account);
    return;
  }
  // No: the account login's form, on the login screen.
  ASSERT_TRUE(world.Tap(BoxManager::getNoButton()));
  world.Step();
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::LoginScene);
  const auto accounts = AccountManager::get_Instance();
  ASSERT_TRUE(accounts->loginUI);
  EXPECT_TRUE(accounts->loginUI->activeSelf());
  EXPECT_EQ(Keys(), kept);
  accounts->HideLoginUI();

  // Yes: a new guest at once; the refused one, and a maker account with it, kept aside.
  const size_t logins = Logins(alpha).size();
  ASSERT_NO_FATAL_FAILURE(SendRefused());
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(InGame());
  ASSERT_EQ(Logins(alpha).size(), logins + 2);
  EXPECT_EQ(Logins(alpha).back().AccountId(), "");
  EXPECT_NE(Logins(alpha).back().Uid(), proof);
  const auto aside = AccountManager::GuestsAside(AlphaServer());
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.front(), std::make_pair(guest, proof));
  if (GetParam().start == Start::MakerAccount) {
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[1].first, account);
    EXPECT_FALSE(AccountManager::get_Instance()->CurAccount());
  }
  EXPECT_NE(AccountManager::GuestIdOf(AlphaServer()), guest);
  EXPECT_EQ(AccountManager::GuestIdOf(BetaServer()), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, RefusedLoginTest,
                         ::testing::Values(Refusal{"GuestLogin", Start::Guest, kCSLogin, 310},
                                           Refusal{"MakerAccountLogin", Start::MakerAccount, kCSLogin, 310},
                                           Refusal{"AccountFormLogin", Start::AccountForm, kCSLogin, 310},
                                           Refusal{"PlayerDataAfterTheLogin", Start::Guest, kCSAskUserData, 311}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace saved_guests_test
