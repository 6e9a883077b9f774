#include "player/login/SplashController.h"

#include "core/GameManager.h"
#include "core/LoginLogic.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "native/DeviceHelper.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/login/AccountManager.h"
#include "player/login/ServerListDownloader.h"
#include "protocol/net/HTTPClientAPI.h"

using eng::Debug;
using eng::PlayerPrefs;

void SplashController::Messages(eng::MessageTable<SplashController>& t) {
  t.On("serverListClicked", &SplashController::serverListClicked);
  t.On(std::string(OnServerChangeMessage), &SplashController::OnServerChange);
}

void SplashController::Start() {
  rootObject = eng::GameObject::Find(RootObjectName);
  AccountManager::get_Instance()->ShowAccount();
  GameManager::get_Instance()->currentLevelName = SceneNames::LoginScene;
  if (!serverPopup) {
    if (auto child = transform()->Find(ServerPopupChild)) serverPopup = child->gameObject()->GetComponent<UIPopupList>();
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
  for (ServerDetail& row : serverList) {
    if (row.state == ServerDetail::Hidden) continue;
    if (row.state >= 1 && row.state <= 4) row.name += StateSuffixes[row.state];
    if (row.id > best) {
      best = row.id;
      fallback = row.name;
    }
    if (serverPopup) serverPopup->items.push_back(row.name);
    if (!last.empty() && row.address == last) selected = row.name;
  }
  if (serverPopup) serverPopup->SetSelection(!selected.empty() ? selected : fallback);
}

void SplashController::serverListClicked() {
  PlayerPrefsX::StatisticsIncrease(std::string(LoginLogic::ServerListClickKey));
}

bool SplashController::IsServerAddress(std::string_view address) {
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (address.substr(0, scheme.size()) == scheme) rest = address.substr(scheme.size());
  }
  if (rest.empty()) return false;
  const std::string_view authority = rest.substr(0, rest.find('/'));
  size_t colon = authority.rfind(':');
  if (!authority.empty() && authority.back() == ']') colon = std::string_view::npos;
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return false;
  for (const char c : authority) {
    if (c <= ' ' || c == '@' || c == '?' || c == '#' || c == '\\') return false;
  }
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (const char c : port) {
      if (c < '0' || c > '9') return false;
    }
  }
  return true;
}

void SplashController::OnServerChange(std::string serverName) {
  for (const ServerDetail& row : serverList) {
    if (row.name != serverName) continue;
    isMaintenance = row.state == ServerDetail::Maintenance;
    if (IsServerAddress(row.address)) {
      card_net::HTTPClientAPI::serverUri = row.address;
      Debug::Log("Game server: " + row.address);
    } else {
      Debug::LogWarning("Server \"" + row.name + "\" has no usable address; keeping " +
                        card_net::HTTPClientAPI::serverUri);
    }
    return;
  }
}
