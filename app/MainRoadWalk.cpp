#include "MainRoadWalk.h"

#include <array>
#include <ostream>
#include <string_view>
#include <vector>

#include "battle/BattleRoundData.h"
#include "battle/BattleScenes.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/BattleTrace.h"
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
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"

namespace {

std::string LabelOf(const eng::Ref<eng::GameObject>& holder) {
  if (!holder) return {};
  auto label = holder->GetComponent<UILabel>();
  return label ? label->text() : std::string();
}

constexpr int32_t kTopSpeed = 3;
// Past the next-fight button's 3 s window, so that a refused fight is asked for again.
constexpr float kForwardTapGap = 3.5f;

constexpr std::array<std::string_view, 10> kPhaseNames = {"InitScene", "TroopPrepare", "TroopForward", "MeetEnemy",
                                                          "ShowTips",  "BattleRound",  "ShowTrophy",   "WaitingCmd",
                                                          "ShowWin",   "BattleEnd"};

}  // namespace

class MainRoadWalk::PhasePrinter : public BattleTrace {
 public:
  std::vector<std::string> lines;
  void PhaseEntered(float time, int32_t phase) override {
    const auto index = static_cast<size_t>(phase);
    std::string line = "  phase: " + std::string(index < kPhaseNames.size() ? kPhaseNames[index] : "?") + " at " +
                       std::to_string(time);
    if (phase == static_cast<int32_t>(BattlePlayer::BattlePhase::ShowWin)) {
      const auto& data = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->battleRoundData;
      line += std::string("\n  result: ") + (data && data->isWin ? "won" : "lost");
    }
    lines.push_back(line);
  }
  void StepStarted(float, int32_t, int32_t, int32_t, int32_t) override {}
  void HitStarted(float, int32_t) override {}
  void HitEnded(float, int32_t, int32_t, int32_t) override {}
  void BuffShown(float, int32_t, int32_t, int32_t) override {}
  void BuffChanged(float, int32_t, int32_t, int32_t) override {}
  void BuffRemoved(float, int32_t, int32_t) override {}
  void CardDied(float, int32_t) override {}
  void DropCollected(float, int32_t) override {}
  void RequestSent(float, std::string_view request) override { lines.push_back("  request: " + std::string(request)); }
  void SceneLoadAsked(float, std::string_view) override {}
};

MainRoadWalk::MainRoadWalk(std::ostream& out) : out_(out), phases_(std::make_unique<PhasePrinter>()) {
  BattleTrace::Set(phases_.get());
}

MainRoadWalk::~MainRoadWalk() {
  if (BattleTrace::Get() == phases_.get()) BattleTrace::Set(nullptr);
}

void MainRoadWalk::PrintPhases() {
  for (const auto& line : phases_->lines) out_ << line << "\n";
  phases_->lines.clear();
}

MainRoadWalk::State MainRoadWalk::AfterFrame() {
  if (state_ != State::Walking) return state_;
  const std::string& scene = eng::Application::loadedLevelName();
  if (scene != scene_) {
    scene_ = scene;
    window_.clear();
    out_ << "scene: " << scene << "\n";
  }
  PrintPhases();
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
  ReachMainScreen();
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root || !mainReached_) return;
  if (!fightAsked_) {
    if (root->getCurrentWindowIndex() == MainUILogic::ChildIndex::Main) StartFight();
    return;
  }
  if (root->getCurrentWindowIndex() == MainUILogic::ChildIndex::BattleEnd) {
    out_ << "result window reached\n";
    state_ = State::Arrived;
  }
}

bool MainRoadWalk::ReachMainScreen() {
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return false;
  ReachWindow(std::string(MainUILogic::ChildIndexName(root->getCurrentWindowIndex())),
              root->getController(root->getCurrentWindowIndex()));
  if (mainReached_ || root->getCurrentWindowIndex() != MainUILogic::ChildIndex::Main) return false;
  mainReached_ = true;
  PrintBarAndTeam(*root);
  out_ << "main screen reached\n";
  return true;
}

void MainRoadWalk::StartFight() {
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  // The stages come with the user data, which may still be on its way; the walk's time limit
  // ends a wait for stages that never come.
  if (me->normalCopys.empty() || !me->normalCopys.front()) return;
  fightAsked_ = true;
  me->curSubCopy = me->normalCopys.front();
  const int32_t stage = me->curSubCopy->id;
  out_ << "  fight: stage " << stage << ", fight 1\n";
  card_net::NetworkSender::Instance().AskBattleData(
      [](bool ok) {
        if (!ok) return;
        if (const auto root = eng::Object::FindObjectOfType<MainUILogic>()) root->LoadBattleUIScene();
      },
      1, stage);
}

void MainRoadWalk::LookAtBattleScene() {
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  const auto accelerate = eng::GameObject::Find(BattleScenes::AccelerateButtonName);
  if (me->level >= BattlePlayer::kSpeedLevel && me->battleSpeed < kTopSpeed && Shown(accelerate)) {
    out_ << "  press: speed (now " << me->battleSpeed << ")\n";
    if (!eng::TouchInput::Tap(accelerate)) return Fail("the speed button did not take the press");
  }
  const auto forward = eng::GameObject::Find(BattleScenes::ForwardButtonName);
  const auto player = eng::Object::FindObjectOfType<BattlePlayer>();
  if (player && player->battlePhase == BattlePlayer::BattlePhase::WaitingCmd && Shown(forward) &&
      !card_net::NetworkSender::Instance().busy.load() && !BoxManager::getCurrentBox()) {
    const auto now = eng::Time::realtimeSinceStartup();
    if (now - lastForwardTap_ >= kForwardTapGap) {
      lastForwardTap_ = now;
      out_ << "  press: next fight\n";
      if (!eng::TouchInput::Tap(forward)) return Fail("the next-fight button did not take the press");
    }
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
