#include "MainRoadWalk.h"

#include <ostream>

#include "core/BoxManager.h"
#include "core/LoginLogic.h"
#include "core/MainUILogic.h"
#include "core/MessageBoxController.h"
#include "core/SceneNames.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"

namespace {

std::string LabelOf(const eng::Ref<eng::GameObject>& holder) {
  if (!holder) return {};
  auto label = holder->GetComponent<UILabel>();
  return label ? label->text() : std::string();
}

}  // namespace

MainRoadWalk::State MainRoadWalk::AfterFrame() {
  if (state_ != State::Walking) return state_;
  const std::string& scene = eng::Application::loadedLevelName();
  if (scene != scene_) {
    scene_ = scene;
    window_.clear();
    out_ << "scene: " << scene << "\n";
  }
  LookAtPopup();
  if (scene == SceneNames::LoginScene) LookAtLoginScene();
  if (scene == SceneNames::MainScene) LookAtMainScene();
  out_.flush();
  return state_;
}

void MainRoadWalk::LookAtPopup() {
  const auto box = BoxManager::getCurrentBox();
  auto controller = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
  const std::string text = controller ? LabelOf(controller->textLabel) : std::string();
  if (text == popup_) return;
  popup_ = text;
  if (!text.empty()) out_ << "pop-up: " << LabelOf(controller->titleLabel) << ": " << text << "\n";
}

void MainRoadWalk::LookAtLoginScene() {
  const auto root = eng::Object::FindObjectOfType<LoginLogic>();
  if (!root) return;
  const std::string window(LoginLogic::ChildIndexName(root->currentIndex));
  if (window != window_) {
    window_ = window;
    out_ << "window: " << window << "\n";
  }
  if (root->currentIndex != LoginLogic::ChildIndex::Splash) return;
  const auto splash = eng::Object::FindObjectOfType<SplashController>();
  const auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
  if (!downloader || downloader->enabled()) return;

  if (!listShown_) {
    listShown_ = true;
    out_ << "  version: " << (splash->versionLabel ? splash->versionLabel->text() : std::string()) << "\n";
    if (splash->serverPopup) {
      for (const std::string& item : splash->serverPopup->items) out_ << "  server: " << item << "\n";
      out_ << "  chosen: " << splash->serverPopup->selection() << "\n";
    }
  }
  if (loginPressed_ || !splash->loginPanel) return;
  const auto button = splash->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild);
  if (!button) return Fail("the splash window has no login button");
  loginPressed_ = true;
  out_ << "  press: login\n";
  if (!eng::TouchInput::Tap(button->gameObject())) Fail("the login button did not take the press");
}

void MainRoadWalk::LookAtMainScene() {
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return;
  const std::string window(MainUILogic::ChildIndexName(root->getCurrentWindowIndex()));
  if (window != window_) {
    window_ = window;
    out_ << "window: " << window << "\n";
  }
  if (root->getCurrentWindowIndex() == MainUILogic::ChildIndex::Main) {
    out_ << "main screen reached\n";
    state_ = State::Arrived;
  }
}

void MainRoadWalk::GiveUp() {
  if (state_ != State::Walking) return;
  std::string where = "scene " + scene_;
  if (!window_.empty()) where += ", window " + window_;
  if (!popup_.empty()) where += ", pop-up \"" + popup_ + "\"";
  Fail("the main screen was not reached in time (at " + where + ")");
}

void MainRoadWalk::Fail(const std::string& reason) {
  state_ = State::Failed;
  out_ << "walk failed: " << reason << "\n";
  out_.flush();
}
