/*
 * Plays the tasks, the gift code, the settings and the menu's pages as a list of steps, then logs
 * out and in again. Each handler prints what its window shows and presses the button that leads to
 * the next step, so the order of the list matters. The logout and the new login are tied together
 * by two flags: the logout step sets loggedOut_, LookAtLoginScene then presses the login button
 * and sets reloginPressed_, and the last step waits for that flag. Neither flag is cleared here,
 * so a walk object covers one logout and one new login.
 */
#include "TasksWalk.h"

#include <ostream>
#include <string>

#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MediaPrefabs.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/ScreenText.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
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
  return ScreenText::Label(holder, child);
}

}  // namespace

void TasksWalk::LookAtLoginScene() {
  MainRoadWalk::LookAtLoginScene();
  // Before the logout the base class's work is all that happens here; after the login press, the
  // second flag keeps further calls from pressing again.
  if (!loggedOut_ || reloginPressed_) return;
  const auto splash = eng::Object::FindObjectOfType<SplashController>();
  const auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
  // Holds the login back until the splash screen has its downloader, the downloader is disabled
  // and the login panel exists. Without a splash the downloader is null, so the panel is not
  // touched.
  if (!downloader || downloader->enabled() || !splash->loginPanel) return;
  // Set before the press and whatever its result, so the login button is tried once.
  reloginPressed_ = true;
  Press(ChildOf(splash->loginPanel, LoginPrefabs::LoginButtonChild), "login (again)");
}

std::vector<MainRoadWalk::Step> TasksWalk::Steps() {
  const auto more = [](MainUILogic& root) { return BarButton(root, MainController::HelpButtonChild); };
  const auto menu = [](MainUILogic& root) { return Window<Help>(root, Index::Help)->gameObject(); };
  // A page of the menu, closed once it shows, then the menu's next button.
  const auto pageThen = [this, menu](std::string_view next, std::string what) {
    // The closure keeps next as a view, not a copy, so the text passed in must outlive the list of
    // steps; the child name constants used below do. The what string is copied.
    return [this, menu, next, what](MainUILogic& root) {
      // No page is open yet, so the step stays undone.
      if (!MoskWebView::webBox) return false;
      // Closing comes first, and the menu button is pressed just when the close went through. The
      // strategy step opens a page, the notice step closes it and opens its own, and the handbook
      // step closes that one before opening the handbook.
      return Press(ChildOf(MoskWebView::webBox, MediaPrefabs::CloseButtonName), "close the page") &&
             Press(ChildOf(menu(root), next), what);
    };
  };
  return {
      {"tasks", Index::Main,
       [this](MainUILogic& root) {
         // The bar is found by its tag and not through the root, so both the object and its notice
         // component may be missing; either case ends in the failure below.
         const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag);
         const auto notice = bar ? bar->GetComponent<RollingNotice>() : eng::Ref<RollingNotice>();
         if (!notice) {
           Fail("the main bar has no notice");
           return false;
         }
         out_ << "  notice: " << LabelAt(notice->noticeBar, RollingNotice::LabelChild) << "\n";
         return Press(ChildOf(root.getController(Index::Main), TeamController::TaskButtonChild), "tasks");
       }},
      {"claim a task", Index::TaskInfo,
       [this](MainUILogic& root) {
         const auto tasks = Window<TaskController>(root, Index::TaskInfo);
         // A list without items leaves the step undone; a list in which nothing can be claimed is
         // a failure, further down.
         if (tasks->items.empty()) return false;
         eng::Ref<eng::GameObject> claimable;
         for (const auto& item : tasks->items) {
           const bool open = Shown(ChildOf(item, TaskController::ClaimChild));
           out_ << "  task: " << LabelAt(item, TaskController::NameChild) << ", "
                << LabelAt(item, TaskController::ContentChild) << ", " << LabelAt(item, TaskController::ProgressChild)
                << (open ? ", claimable" : "") << "\n";
           // Keeps the first claimable task, yet the loop runs on so that each task is printed:
           // with the second and fourth open, the second is claimed.
           if (open && !claimable) claimable = item;
         }
         if (!claimable) {
           Fail("no task can be claimed");
           return false;
         }
         // The press goes to the row itself; its claim child serves just as the sign that the task
         // is open.
         return Press(claimable, "claim " + LabelAt(claimable, TaskController::NameChild));
       }},
      {"the reward's pop-up", Index::TaskInfo,
       [this](MainUILogic&) { return BoxManager::getYesButton() && Press(BoxManager::getYesButton(), "yes"); }, false,
       true},
      {"back from the tasks", Index::TaskInfo,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::TaskInfo), TaskController::BackButtonChild), "back");
       }},
      {"gift", Index::Main,
       [this](MainUILogic& root) {
         const auto team = Window<TeamController>(root, Index::Main);
         // The task window shows no count: the main window's badge does, hidden at none.
         out_ << "  tasks to claim: "
              << (Shown(team->taskBadge) ? ScreenText::Label(team->taskBadge, TeamController::BadgeCountChild)
                                         : "no badge")
              << "\n";
         return Press(ChildOf(team->gameObject(), TeamController::GiftButtonChild), "gift");
       }},
      {"redeem a gift code", Index::Main,
       [this](MainUILogic& root) {
         const auto gifts = root.getController(Index::Main)->GetComponentsInChildren<GiftWindow>();
         // The window is searched for under the main window's controller, where the gift button
         // was pressed. Finding none is a failure, not a reason to wait.
         if (gifts.empty()) {
           Fail("the gift window did not open");
           return false;
         }
         out_ << "window: " << GiftWindow::kPrefabName << "\n  code: " << kGiftCode << "\n";
         // Takes the last gift window found, and fills in the code before redeem is pressed on
         // that same window.
         gifts.back()->codeInput->SetText(kGiftCode);
         return Press(ChildOf(gifts.back()->gameObject(), GiftWindow::GetButtonChild), "redeem");
       }},
      {"the gift's pop-up", Index::Main,
       [this, more](MainUILogic& root) {
         // The gift's answer may not have come yet, so a missing button leaves the step undone
         // without a failure.
         if (!BoxManager::getYesButton()) return false;
         out_ << "  diamonds: " << BarText(root, &MainController::diamondLabelObject) << "\n";
         // The box is answered before the bottom bar's button is pressed; if OK does not go
         // through, the menu is left alone.
         return Press(BoxManager::getYesButton(), "OK") && Press(more(root), "more");
       },
       false, true},
      {"settings", Index::Help,
       [this](MainUILogic& root) {
         const auto help = Window<Help>(root, Index::Help);
         out_ << "  gift entry: " << (Shown(help->giftButton) ? "shown" : "hidden") << "\n";
         return Press(ChildOf(help->gameObject(), Help::SystemSetButtonChild), "settings");
       }},
      {"sound off and save", Index::SystemSet,
       [this](MainUILogic& root) {
         const auto set = Window<SystemSetController>(root, Index::SystemSet);
         out_ << "  music: " << (set->musicCheckbox->isChecked() ? "on" : "off")
              << ", sound: " << (set->soundCheckbox->isChecked() ? "on" : "off") << "\n";
         // A data folder kept from an earlier run may hold the sound off already.
         if (set->soundCheckbox->isChecked()) {
           // The checkbox is read again right after the press, so the switch has to take effect
           // within it. Pressing a box that is already off would turn the sound on, hence the
           // check around this.
           if (!Press(set->soundCheckbox->gameObject(), "sound")) return false;
           if (set->soundCheckbox->isChecked()) {
             Fail("the sound checkbox stayed on");
             return false;
           }
           out_ << "  sound switched off\n";
         }
         return Press(ChildOf(set->gameObject(), SystemSetController::SaveButtonChild), "save");
       }},
      {"strategy", Index::Help,
       [this, menu](MainUILogic& root) {
         // The default of -1 marks a key that was not stored, which keeps it apart from a saved 0.
         out_ << "  saved: music " << eng::PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1) << ", sound "
              << eng::PlayerPrefs::GetInt(AudioManager::SoundSettingKey, -1) << "\n";
         return Press(ChildOf(menu(root), Help::RaiderButtonChild), "strategy");
       }},
      {"notice", Index::Help, pageThen(Help::NoticeButtonChild, "notice")},
      {"handbook", Index::Help, pageThen(Help::HandbookButtonChild, "handbook")},
      // The handbook leads back to the main window, whose bottom bar holds the menu.
      {"back from the handbook", Index::HeroInfo,
       [this](MainUILogic& root) {
         const auto book = Window<HeroInfoController>(root, Index::HeroInfo);
         out_ << "  page " << book->pageLabel->text() << " of " << book->pageCountLabel->text() << "\n";
         return Press(ChildOf(book->gameObject(), HeroInfoController::BackButtonChild), "back");
       }},
      {"more (again)", Index::Main, [this, more](MainUILogic& root) { return Press(more(root), "more"); }},
      {"logout", Index::Help,
       [this, menu](MainUILogic& root) {
         // Keeps the result of the press, so LookAtLoginScene acts on the login scene just after a
         // logout that went through.
         loggedOut_ = Press(ChildOf(menu(root), Help::LogoutButtonChild), "logout");
         return loggedOut_;
       }},
      {"the main window after the login", Index::Main,
       [this](MainUILogic& root) {
         // The main window was also up before the logout; the flag keeps this step from ending the
         // walk before the login button has been pressed again.
         if (!reloginPressed_) return false;
         PrintBarAndTeam(root);
         out_ << "tasks walk done\n";
         state_ = State::Arrived;
         return true;
       }},
  };
}
