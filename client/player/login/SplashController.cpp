#include "player/login/SplashController.h"

#include <utility>
#include <vector>

#include "battle/BattleRoundData.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "native/DeviceHelper.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/ServerListDownloader.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MainController.h"
#include "screens/world/PPHelper.h"
#include "tutorial/GuideManager.h"

using eng::Debug;
using eng::PlayerPrefs;

void SplashController::Messages(eng::MessageTable<SplashController>& t) {
  t.On("serverListClicked", &SplashController::serverListClicked);
  t.On(std::string(OnServerChangeMessage), &SplashController::OnServerChange);
  t.On("OnGameLogin", &SplashController::OnGameLogin);
}

void SplashController::Start() {
  rootObject = eng::GameObject::Find(CoreScenes::LoginRootName);
  AccountManager::get_Instance()->ShowAccount();
  GameManager::get_Instance()->currentLevelName = SceneNames::LoginScene;
  if (!serverPopup) {
    if (auto child = transform()->Find(ServerPopupChild))
      serverPopup = child->gameObject()->GetComponent<UIPopupList>();
  }
  if (serverPopup) {
    serverPopup->eventReceiver = gameObject();
    serverPopup->functionName = std::string(OnServerChangeMessage);
  }
  if (versionLabel) versionLabel->SetText(DeviceHelper::GetVersionNumber());
}

void SplashController::OnEnable() {
  if (auto downloader = GetComponent<ServerListDownloader>()) downloader->SetEnabled(true);
}

void SplashController::OnDisable() {
  if (serverPopup) serverPopup->items.clear();
  serverPopup = {};
}

void SplashController::UIForLoadServer(bool loading) {
  if (loginPanel) loginPanel->SetActive(!loading);
  if (serverPopup) serverPopup->gameObject()->SetActive(!loading);
  const auto accounts = AccountManager::get_Instance();
  if (loading) {
    accounts->HideCurAccountUI();
    accounts->DestroyAllUI();
  } else {
    accounts->ShowCurAccountUI();
    // Before the player logs in: a login without the saved account would open another one.
    std::vector<std::string> servers = {AccountManager::CurrentServer()};
    for (const ServerDetail& row : serverList) servers.push_back(AccountManager::ServerOf(row.id, row.address));
    if (PlayerPrefs::TakeKeptKeysInDoubt(AccountManager::AccountKeys(servers)))
      BoxManager::showMessageByID(kSavedAccountUnreadablePopup);
  }
  for (const auto& widget : {progressSlider, progressLabel, progressIcon}) {
    if (widget) widget->SetActive(loading);
  }
}

void SplashController::DownloadListFinish() {
  const std::string last = PlayerPrefs::GetString(std::string(LastServerAddressKey), std::string(NoServerAddress));
  std::string selected;
  std::string fallback;
  int32_t best = 0;
  std::vector<std::pair<int32_t, std::string>> listed;
  for (ServerDetail& row : serverList) {
    if (row.state == ServerDetail::Hidden) continue;
    listed.emplace_back(row.id, row.address);
    if (row.state >= 1 && row.state <= 4) row.name += StateSuffixes[row.state];
    if (row.id > best) {
      best = row.id;
      fallback = row.name;
    }
    if (serverPopup) serverPopup->items.push_back(row.name);
    if (!last.empty() && row.address == last) selected = row.name;
  }
  AccountManager::ServersListed(listed);
  if (serverPopup) serverPopup->SetSelection(!selected.empty() ? selected : fallback);
}

void SplashController::serverListClicked() {
  PlayerPrefsX::StatisticsIncrease(std::string(LoginLogic::ServerListClickKey));
}

void SplashController::OnServerChange(std::string serverName) {
  for (const ServerDetail& row : serverList) {
    if (row.name != serverName) continue;
    isMaintenance = row.state == ServerDetail::Maintenance;
    // The list keeps only servers with a usable address (ServerDetail::ParseList).
    card_net::HTTPClientAPI::serverUri = row.address;
    AccountManager::ChooseServer(row.id, row.address);
    Debug::Log("Game server: " + row.address);
    return;
  }
}

void SplashController::OnGameLogin() {
  if (DeviceHelper::GetChannelID() == DeviceHelper::PPChannelID) return PPLogin();
  VEloLogin();
}

void SplashController::PPLogin() {
  PPHelper::Ensure();
  if (PPHelper::tokenKey.empty()) {
    // The token arrives later through PPHelper; the player presses login again.
    DeviceHelper::PPLogin();
    return;
  }
  eng::Ref<SplashController> self(this);
  AccountManager::BeginLogin();
  card_net::NetworkSender::Instance().VeloLogin(
      [self](bool ok) {
        if (self) self->Ret_PPAccountVarify(ok);
      },
      kPPLoginType, "", PPHelper::tokenKey, AccountManager::GuestIdForRequest());
}

void SplashController::Ret_PPAccountVarify(bool ok) {
  if (!ok) return;
  if (Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->loginRetCode == kPPTokenRefused) {
    BoxManager::showMessageByID(kReLogPPPopup);
    if (const auto yes = BoxManager::getYesButton())
      UIEventListener::Get(yes)->onClick += eng::Bind(this, &SplashController::ReLogPP);
    return;
  }
  OnGameLoginDone(true);
}

void SplashController::ReLogPP(eng::Ref<eng::GameObject>) { DeviceHelper::PPLogin(); }

void SplashController::VEloLogin() {
  if (isMaintenance) {
    BoxManager::showMessage(std::string(MaintenanceText), std::string(MaintenanceTitle));
    return;
  }
  PlayerPrefsX::StatisticsIncrease(std::string(LoginLogic::LoginClickKey));

  const std::string saved = PlayerPrefs::GetString(std::string(LastServerAddressKey), std::string(NoServerAddress));
  if (saved == NoServerAddress || saved != card_net::HTTPClientAPI::serverUri) {
    Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->ClearBattleArraySet();
    MainController::flashWuLinOn = false;
  }
  SendGameLogin();
}

void SplashController::SendGameLogin() {
  // The PP store's account login has given the model its account id.
  const std::string accountId = DeviceHelper::GetChannelID() == DeviceHelper::PPChannelID
                                    ? std::to_string(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID)
                                    : AccountManager::get_Instance()->GetLoginAccountID();
  // Sent without its proof, the saved guest would be refused: the player is told first, and the
  // guest is kept.
  if (AccountManager::GuestWithoutProof(AccountManager::CurrentServer(), accountId)) {
    AccountManager::BeginLogin();  // the login the player's choice is about
    Debug::LogWarning("the proof of the saved guest " + accountId + " of server " + AccountManager::CurrentServer() +
                      " cannot be read; the guest is kept and the player chooses a new guest or the account login");
    AccountManager::OfferNewGuestOrLogin(kGuestProofUnreadablePopup);
    return;
  }
  // A first login goes only once the device's guest key is on disk: sent again after a kill, the
  // same key finds the guest the first one made.
  if (accountId.empty()) static_cast<void>(AccountManager::LoginProof(accountId));
  if (!KeepsAccounts(&SplashController::RetryLogin)) return;
  eng::Ref<SplashController> self(this);
  card_net::NetworkSender::Instance().Login(
      [self](bool ok) {
        if (self) self->OnGameLoginDone(ok);
      },
      accountId, kWindowLoginType);
  PlayerPrefs::SetString(std::string(LastServerAddressKey), card_net::HTTPClientAPI::serverUri);
}

bool SplashController::KeepsAccounts(void (SplashController::*retry)(eng::Ref<eng::GameObject>)) {
  if (AccountManager::AccountSaved() || PlayerPrefs::Save()) return true;
  Debug::LogError("the account keys could not be saved to " + PlayerPrefs::FilePath() +
                  "; the player is told and the game waits for a save that holds");
  BoxManager::showMessageByID(kCannotKeepAccountPopup);
  if (const auto yes = BoxManager::getYesButton()) UIEventListener::Get(yes)->onClick += eng::Bind(this, retry);
  return false;
}

void SplashController::RetryLogin(eng::Ref<eng::GameObject>) { SendGameLogin(); }
void SplashController::RetryEnterGame(eng::Ref<eng::GameObject>) { OnGameLoginDone(true); }

void SplashController::OnGameLoginDone(bool ok) {
  // Refused or unanswered, its pop-up has told the player, who may press login again.
  if (!ok) return;
  // The game goes on only with the account on disk: a guest played on a device that forgets it
  // would be lost with all the player did.
  if (!KeepsAccounts(&SplashController::RetryEnterGame)) return;
  const eng::Ref<GuideManager> guide = GuideManager::get_Instance();
  Debug::Log("Tutorial step after login: " + std::to_string(guide->guideStep));
  if (guide->guideStep == GuideManager::GUIDE_PRELUDE) {
    // A step 0 alone cannot tell a new account from one whose server lost its step, and the story
    // of a player who has chosen a card ends in a card choice the server refuses at every start:
    // the user data's cards tell, before the story starts.
    eng::Ref<SplashController> self(this);
    card_net::NetworkSender::Instance().GetUserInfo([self](bool ok) {
      if (self) self->OnPreludeUserInfoDone(ok);
    });
    return;
  }
  OnGetUserInfo();
}

void SplashController::OnPreludeUserInfoDone(bool ok) {
  if (!ok) return;
  if (Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->cardBagList.empty()) {
    DeviceHelper::SendTrackLogin();
    AccountManager::get_Instance()->OnEnterGame();
    if (rootObject) rootObject->SendMessage(OnGuideWindowMessage);
    return;
  }
  Debug::LogError("Game login: tutorial step 0 for a player who has cards; the tutorial is taken as finished");
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
  OnGetUserInfoDone(true);
}

void SplashController::OnGetUserInfo() {
  eng::Ref<SplashController> self(this);
  card_net::NetworkSender::Instance().GetUserInfo([self](bool ok) {
    if (self) self->OnGetUserInfoDone(ok);
  });
}

void SplashController::OnGetUserInfoDone(bool ok) {
  if (!ok) return;
  AccountManager::get_Instance()->OnEnterGame();
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  if (me->battleRoundData && me->battleRoundData->isLastBattle) {
    // After the resumed fight the stage list reopens at its chapter.
    me->returnToSubCopy = true;
    GameManager::get_Instance()->LoadLevel(SceneNames::BattleScene);
    return;
  }
  GameManager::get_Instance()->LoadLevel(SceneNames::MainScene);
}
