#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "player/login/ServerDetail.h"

class UIPopupList;
class UILabel;

// The login scene's first window: the client version, the server choice and the account panel.
// Its server list comes from the ServerListDownloader on the same object. Main thread only.
class SplashController : public eng::Script<SplashController> {
 public:
  static constexpr std::string_view ServerPopupChild = "ServerPopup";
  static constexpr std::string_view OnServerChangeMessage = "OnServerChange";
  // The stored address when none is stored; it matches no server.
  static constexpr std::string_view NoServerAddress = "<none>";
  static constexpr std::string_view LastServerAddressKey = "LastServerAddress";
  static constexpr std::string_view StateSuffixes[5] = {"", " (new)", " (hot)", " (busy)", " (maintenance)"};
  static constexpr std::string_view MaintenanceTitle = "Maintenance";
  static constexpr std::string_view MaintenanceText = "This server is under maintenance. Please try again later.";
  static constexpr std::string_view OnGuideWindowMessage = "OnGuideWindow";
  // Login type of a login from this window.
  static constexpr int32_t kWindowLoginType = 1;
  // The PP store's road: its token login's type, and the pop-up of a refused token.
  static constexpr int32_t kPPLoginType = -1;
  static constexpr int32_t kPPTokenRefused = 1;
  static constexpr int32_t kReLogPPPopup = 171;
  // Shown once with the login panel when the saved account could not be read for sure.
  static constexpr int32_t kSavedAccountUnreadablePopup = 180;
  // The account keys cannot be saved: the login waits, before it is sent or before the game is
  // entered, until a save holds; OK tries again.
  static constexpr int32_t kCannotKeepAccountPopup = 250;
  // The saved guest's proof cannot be read: a new guest (the saved one kept) or the account login.
  static constexpr int32_t kGuestProofUnreadablePopup = 312;

  static void Messages(eng::MessageTable<SplashController>& t);

  std::vector<ServerDetail> serverList;
  eng::Ref<eng::GameObject> rootObject;
  eng::Ref<UIPopupList> serverPopup;
  eng::Ref<UILabel> versionLabel;
  eng::Ref<eng::GameObject> loginPanel;
  eng::Ref<eng::GameObject> progressSlider;
  eng::Ref<eng::GameObject> progressLabel;
  eng::Ref<eng::GameObject> progressIcon;
  bool isMaintenance = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnGUI() {}

  void UIForLoadServer(bool loading);
  void DownloadListFinish();
  void serverListClicked();
  void OnServerChange(std::string serverName);
  void OnGameLogin();
  void VEloLogin();
  // The game login, once the account keys (a first login's guest key among them) are on disk.
  void SendGameLogin();
  void OnGameLoginDone(bool ok);
  // After the user data a login's step 0 asked for: the story for a player without cards.
  void OnPreludeUserInfoDone(bool ok);
  void OnGetUserInfo();
  void OnGetUserInfoDone(bool ok);
  // The PP store's road: with no token yet the store's login, else the token login.
  void PPLogin();
  void Ret_PPAccountVarify(bool ok);
  void ReLogPP(eng::Ref<eng::GameObject> button);

  // Whether a list address can be a game server's address: http or https, a host, an optional
  // decimal port and an optional path.
  static bool IsServerAddress(std::string_view address);

 private:
  // True when the account keys are on disk, saved now if need be; else tells the player that
  // this device cannot keep the account, and OK's press runs retry.
  bool KeepsAccounts(void (SplashController::*retry)(eng::Ref<eng::GameObject>));
  void RetryLogin(eng::Ref<eng::GameObject> button);
  void RetryEnterGame(eng::Ref<eng::GameObject> button);
};
