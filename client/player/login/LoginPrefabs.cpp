#include "player/login/LoginPrefabs.h"

#include <string>

#include "core/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Transform.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"

namespace {

void BuildSplash(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginPrefabs::SplashWindowName));
  auto splash = root->AddComponent<SplashController>();
  root->AddComponent<ServerListDownloader>();

  splash->versionLabel = b.Child(root, std::string(LoginPrefabs::VersionLabelChild))->AddComponent<UILabel>();

  splash->loginPanel = b.Child(root, std::string(LoginPrefabs::LoginPanelChild));
  const auto button = b.Child(splash->loginPanel, std::string(LoginPrefabs::LoginButtonChild));
  button->AddComponent<eng::BoxCollider>();
  auto click = button->AddComponent<UIButtonMessage>();
  click->target = root;
  click->functionName = "OnGameLogin";

  const auto popupObject = b.Child(root, std::string(SplashController::ServerPopupChild));
  popupObject->AddComponent<eng::BoxCollider>();
  splash->serverPopup = popupObject->AddComponent<UIPopupList>();
  auto press = popupObject->AddComponent<UIButtonMessage>();
  press->target = root;
  press->functionName = "serverListClicked";
  press->trigger = UIButtonMessage::Trigger::OnPress;

  splash->progressSlider = b.Child(root, std::string(LoginPrefabs::ProgressSliderChild));
  auto slider = splash->progressSlider->AddComponent<UISlider>();
  const auto foreground = b.Child(splash->progressSlider, std::string(LoginPrefabs::ProgressForegroundChild));
  foreground->transform()->SetLocalScale({LoginPrefabs::kProgressBarWidth, 20.0f, 1.0f});
  foreground->AddComponent<UISprite>();
  slider->foreground = foreground->transform();
  slider->SetSliderValue(0.0f);

  splash->progressLabel = b.Child(root, std::string(LoginPrefabs::ProgressLabelChild));
  splash->progressLabel->AddComponent<UILabel>();
  splash->progressIcon = b.Child(root, std::string(LoginPrefabs::ProgressIconChild));
  splash->progressIcon->AddComponent<UISprite>();
}

}  // namespace

void LoginPrefabs::Register() { eng::Prefabs::Override(WindowPrefabs::PathOf(SplashWindowName), BuildSplash); }
