#include "MainRoadWalk.h"

#include <ostream>

#include "core/BoxManager.h"
#include "core/LoginLogic.h"
#include "core/MainUILogic.h"
#include "core/MessageBoxController.h"
#include "core/MoskWebView.h"
#include "core/SceneNames.h"
#include "core/WebViewBox.h"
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
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"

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
  LookAtWebPage();
  if (scene == SceneNames::LoginScene) LookAtLoginScene();
  if (scene == SceneNames::MainScene) LookAtMainScene();
  if (scene == SceneNames::BattleScene) LookAtBattleScene();
  out_.flush();
  return state_;
}

void MainRoadWalk::LookAtPopup() {
  const auto box = BoxManager::getCurrentBox();
  auto controller = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
  const std::string text = controller ? LabelOf(controller->textLabel) : std::string();
  if (text == popup_) return;
  popup_ = text;
  if (text.empty()) return;
  const std::string title = LabelOf(controller->titleLabel);
  out_ << "pop-up: " << (title.empty() ? text : title + ": " + text) << "\n";
}

void MainRoadWalk::LookAtWebPage() {
  const auto box = MoskWebView::webBox ? MoskWebView::webBox->GetComponent<WebViewBox>() : eng::Ref<WebViewBox>();
  const std::string page = box && box->url != WebViewBox::BlankPage ? box->url : std::string();
  if (page == webPage_) return;
  webPage_ = page;
  if (!page.empty()) out_ << "web page: " << page << "\n";
}

void MainRoadWalk::ReachWindow(const std::string& window, const eng::Ref<eng::GameObject>& holder) {
  if (window == window_) return;
  window_ = window;
  out_ << "window: " << window << "\n";
  if (!holder) return;
  for (const auto& label : holder->GetComponentsInChildren<UILabel>())
    if (!label->text().empty()) out_ << "  text: " << label->text() << "\n";
}

void MainRoadWalk::LookAtLoginScene() {
  const auto root = eng::Object::FindObjectOfType<LoginLogic>();
  if (!root) return;
  const auto shown = root->windows.find(root->currentIndex);
  ReachWindow(std::string(LoginLogic::ChildIndexName(root->currentIndex)),
              shown != root->windows.end() ? shown->second : eng::Ref<eng::GameObject>());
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
  ReachWindow(std::string(MainUILogic::ChildIndexName(root->getCurrentWindowIndex())),
              root->getController(root->getCurrentWindowIndex()));
  if (root->getCurrentWindowIndex() == MainUILogic::ChildIndex::Main) {
    PrintBarAndTeam(*root);
    out_ << "main screen reached\n";
    state_ = State::Arrived;
  }
}

void MainRoadWalk::PrintBarAndTeam(const MainUILogic& root) {
  const auto text = [](const eng::Ref<eng::GameObject>& holder) {
    const auto label = holder ? holder->GetComponent<UILabel>() : eng::Ref<UILabel>();
    return label ? label->text() : std::string();
  };
  if (const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>()) {
    // The clock's one frame may not have run yet: the bar shows the model as it stands.
    bar->updateUserInfo();
    out_ << "  bar: " << text(bar->nameLabelObject) << ", level " << text(bar->levelLabelObject) << ", energy "
         << text(bar->energyLabelObject) << ", money " << text(bar->moneyLabelObject) << ", diamonds "
         << text(bar->diamondLabelObject) << "\n";
  }
  const auto window = root.getController(MainUILogic::ChildIndex::Main);
  const auto team = window ? window->GetComponent<TeamController>() : eng::Ref<TeamController>();
  if (!team) return;
  out_ << "  team:";
  for (const auto& slot : team->teamSlots) {
    const auto content = slot ? slot->transform()->Find(TeamController::SlotContentChild) : eng::Ref<eng::Transform>();
    const auto level = content && content->gameObject()->activeSelf() ? content->Find(TeamController::SlotLevelChild)
                                                                      : eng::Ref<eng::Transform>();
    out_ << " " << (level ? "level " + text(level->gameObject()) : std::string("-"));
  }
  out_ << ", cost " << (team->costLabel ? team->costLabel->text() : std::string()) << ", fight value "
       << (team->powerLabel ? team->powerLabel->text() : std::string()) << "\n";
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
