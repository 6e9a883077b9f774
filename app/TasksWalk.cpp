#include "TasksWalk.h"

#include <ostream>

#include "core/AudioManager.h"
#include "core/BoxManager.h"
#include "core/LoginLogic.h"
#include "core/MainUILogic.h"
#include "core/MediaPrefabs.h"
#include "core/MoskWebView.h"
#include "core/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/HeroInfoController.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/HelpWindowController.h"
#include "screens/world/MainController.h"
#include "screens/world/RollingNotice.h"
#include "screens/world/SystemSetController.h"
#include "screens/world/TaskController.h"
#include "screens/world/TeamController.h"

namespace {

using UiEdits::ChildOf;
using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Help = HelpWindowController;

std::string LabelAt(const eng::Ref<eng::GameObject>& holder, std::string_view child) {
  const auto found = ChildOf(holder, child);
  const auto label = found ? found->GetComponent<UILabel>() : eng::Ref<UILabel>();
  return label ? label->text() : std::string();
}

}  // namespace

void TasksWalk::LookAtLoginScene() {
  MainRoadWalk::LookAtLoginScene();
  if (step_ != Step::Relogin || reloginPressed_) return;
  const auto splash = eng::Object::FindObjectOfType<SplashController>();
  const auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
  if (!downloader || downloader->enabled() || !splash->loginPanel) return;
  reloginPressed_ = true;
  Press(ChildOf(splash->loginPanel, LoginPrefabs::LoginButtonChild), "login (again)");
}

void TasksWalk::LookAtMainScene() {
  if (step_ == Step::Main) {
    if (!ReachMainScreen()) return;
    step_ = Step::Tasks;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  TakeStep(*root);
}

void TasksWalk::TakeStep(MainUILogic& root) {
  // Nothing moves on while a request is in flight.
  if (card_net::NetworkSender::Instance().busy) return;
  const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag);
  const auto more = BarButton(root, MainController::HelpButtonChild);
  const auto closePage = [&] {
    return Press(ChildOf(MoskWebView::webBox, MediaPrefabs::CloseButtonName), "close the page");
  };
  switch (step_) {
    case Step::Main: return;
    case Step::Tasks: {
      const auto notice = bar ? bar->GetComponent<RollingNotice>() : eng::Ref<RollingNotice>();
      if (!notice) return Fail("the main bar has no notice");
      out_ << "  notice: " << LabelAt(notice->noticeBar, RollingNotice::LabelChild) << "\n";
      const auto team = Window<TeamController>(root, Index::Main);
      if (!team || !Press(ChildOf(team->gameObject(), TeamController::TaskButtonChild), "tasks")) return;
      step_ = Step::Claim;
      return;
    }
    case Step::Claim: {
      const auto tasks = Window<TaskController>(root, Index::TaskInfo);
      if (!tasks || tasks->items.empty()) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::TaskInfo)), {});
      eng::Ref<eng::GameObject> claimable;
      for (const auto& item : tasks->items) {
        const bool open = Shown(ChildOf(item, TaskController::ClaimChild));
        out_ << "  task: " << LabelAt(item, TaskController::NameChild) << ", "
             << LabelAt(item, TaskController::ContentChild) << ", " << LabelAt(item, TaskController::ProgressChild)
             << (open ? ", claimable" : "") << "\n";
        if (open && !claimable) claimable = item;
      }
      if (!claimable) return Fail("no task can be claimed");
      if (!Press(claimable, "claim " + LabelAt(claimable, TaskController::NameChild))) return;
      step_ = Step::Reward;
      return;
    }
    case Step::Reward:
      if (!BoxManager::getYesButton()) return;
      if (!Press(BoxManager::getYesButton(), "yes")) return;
      step_ = Step::Gift;
      return;
    case Step::Gift:
      out_ << "  tasks to claim: " << Obj_MyselfPlayer::GetMe()->noGetQuest << "\n";
      if (!Press(ChildOf(root.getController(Index::TaskInfo), TaskController::BackButtonChild), "back")) return;
      step_ = Step::GiftEntry;
      return;
    case Step::GiftEntry: {
      if (root.getCurrentWindowIndex() != Index::Main) return;
      const auto team = Window<TeamController>(root, Index::Main);
      if (!team || !Press(ChildOf(team->gameObject(), TeamController::GiftButtonChild), "gift")) return;
      step_ = Step::Redeem;
      return;
    }
    case Step::Redeem: {
      const auto team = Window<TeamController>(root, Index::Main);
      const auto gifts = team ? team->GetComponentsInChildren<GiftWindow>() : std::vector<eng::Ref<GiftWindow>>{};
      if (gifts.empty()) return Fail("the gift window did not open");
      out_ << "window: " << GiftWindow::kPrefabName << "\n  code: " << kGiftCode << "\n";
      gifts.back()->codeInput->SetText(kGiftCode);
      if (!Press(ChildOf(gifts.back()->gameObject(), GiftWindow::GetButtonChild), "redeem")) return;
      step_ = Step::Received;
      return;
    }
    case Step::Received: {
      if (!BoxManager::getYesButton()) return;
      out_ << "  diamonds: " << Obj_MyselfPlayer::GetMe()->dollar << "\n";
      if (!Press(BoxManager::getYesButton(), "OK") || !Press(more, "more")) return;
      step_ = Step::Menu;
      return;
    }
    case Step::Menu: {
      const auto menu = Window<Help>(root, Index::Help);
      if (!menu || root.getCurrentWindowIndex() != Index::Help) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Help)), {});
      out_ << "  gift entry: " << (Shown(menu->giftButton) ? "shown" : "hidden") << "\n";
      if (!Press(ChildOf(menu->gameObject(), Help::SystemSetButtonChild), "settings")) return;
      step_ = Step::Settings;
      return;
    }
    case Step::Settings: {
      const auto set = Window<SystemSetController>(root, Index::SystemSet);
      if (!set || root.getCurrentWindowIndex() != Index::SystemSet) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::SystemSet)), {});
      out_ << "  music: " << (set->musicCheckbox->isChecked() ? "on" : "off")
           << ", sound: " << (set->soundCheckbox->isChecked() ? "on" : "off") << "\n";
      // A data folder kept from an earlier run may hold the sound off already.
      if (set->soundCheckbox->isChecked()) {
        if (!Press(set->soundCheckbox->gameObject(), "sound")) return;
        if (set->soundCheckbox->isChecked()) return Fail("the sound checkbox stayed on");
        out_ << "  sound switched off\n";
      }
      if (!Press(ChildOf(set->gameObject(), SystemSetController::SaveButtonChild), "save")) return;
      step_ = Step::Saved;
      return;
    }
    case Step::Saved: {
      if (root.getCurrentWindowIndex() != Index::Help) return;
      out_ << "  saved: music " << eng::PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1) << ", sound "
           << eng::PlayerPrefs::GetInt(AudioManager::SoundSettingKey, -1) << "\n";
      const auto menu = Window<Help>(root, Index::Help);
      if (!Press(ChildOf(menu->gameObject(), Help::RaiderButtonChild), "strategy")) return;
      step_ = Step::Strategy;
      return;
    }
    case Step::Strategy: {
      if (!MoskWebView::webBox) return;
      const auto menu = Window<Help>(root, Index::Help);
      if (!closePage() || !Press(ChildOf(menu->gameObject(), Help::NoticeButtonChild), "notice")) return;
      step_ = Step::Notice;
      return;
    }
    case Step::Notice: {
      if (!MoskWebView::webBox) return;
      const auto menu = Window<Help>(root, Index::Help);
      if (!closePage() || !Press(ChildOf(menu->gameObject(), Help::HandbookButtonChild), "handbook")) return;
      step_ = Step::Handbook;
      return;
    }
    case Step::Handbook: {
      const auto book = Window<HeroInfoController>(root, Index::HeroInfo);
      if (!book || root.getCurrentWindowIndex() != Index::HeroInfo) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::HeroInfo)), {});
      out_ << "  page " << book->pageLabel->text() << " of " << book->pageCountLabel->text() << "\n";
      // The handbook leads back to the main window, whose bottom bar holds the menu.
      if (!Press(ChildOf(book->gameObject(), HeroInfoController::BackButtonChild), "back")) return;
      step_ = Step::MenuAgain;
      return;
    }
    case Step::MenuAgain:
      if (root.getCurrentWindowIndex() != Index::Main) return;
      if (!Press(more, "more")) return;
      step_ = Step::Logout;
      return;
    case Step::Logout: {
      const auto menu = Window<Help>(root, Index::Help);
      if (!menu || root.getCurrentWindowIndex() != Index::Help) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Help)) + " (again)", {});
      if (!Press(ChildOf(menu->gameObject(), Help::LogoutButtonChild), "logout")) return;
      step_ = Step::Relogin;
      return;
    }
    case Step::Relogin:
      if (!reloginPressed_) return;
      step_ = Step::Back;
      return;
    case Step::Back:
      if (root.getCurrentWindowIndex() != Index::Main) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Main)) + " (after the login)", {});
      PrintBarAndTeam(root);
      out_ << "tasks walk done\n";
      step_ = Step::Done;
      state_ = State::Arrived;
      return;
    case Step::Done: return;
  }
}
