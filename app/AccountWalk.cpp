/*
 * Plays one account's life through the game's own windows: a guest is bound to a made-up account,
 * renamed, logged out and in again, then led through the account picker and the web registration.
 * Steps gives the script in order; a step returns false while its window is not there, and
 * otherwise checks what is shown and presses the button that leads on. Later steps depend on what
 * earlier ones stored, the guest's accountId_ and the drawn newName_, as well as on the names and
 * passwords made in the constructor, so steps cannot be reordered freely.
 */
#include "AccountWalk.h"

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Libraries/MoskWebView.h"
#include "core/roots/BoxManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/ScreenText.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ios/EngineView.h"
#include "ios/WebView.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/AccountNameSuffix.h"
#include "player/login/BindAccountController.h"
#include "player/login/BindSuccessController.h"
#include "player/login/ChangeNameController.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "player/login/VeloAccounts.h"
#include "player/login/VeloForms.h"
#include "player/login/VeloLogin.h"
#include "player/login/VeloManager.h"
#include "player/login/VeloRegister.h"
#include "player/login/VeloRegisterController.h"
#include "screens/world/HelpWindowController.h"
#include "screens/world/MainController.h"
#include "tables/TableManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using UiEdits::ChildOf;

// Lower-case letters and digits, as the account system takes them in names and passwords.
std::string MadeUp(std::mt19937& random, size_t length) {
  static constexpr std::string_view kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Both bounds are included, so the 36 characters need picks from 0 to 35.
  std::uniform_int_distribution<size_t> pick(0, kCharacters.size() - 1);
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kCharacters[pick(random)];
  return text;
}

// The scheme, host and port of an address: what a page's own absolute links start with.
std::string OriginOf(const std::string& url) {
  const size_t scheme = url.find("://");
  // An address without a scheme has no origin, and the caller gets an empty text.
  if (scheme == std::string::npos) return {};
  // Skipping the three characters of "://" makes the next slash the start of the path. Without one
  // the whole address is the origin.
  return url.substr(0, url.find('/', scheme + 3));
}

}  // namespace

// Draws the names and passwords once, from a seed of the system's random device, so that a run
// does not meet a name an earlier run has registered. They stay fixed for the whole walk, because
// later steps compare the screens with them.
AccountWalk::AccountWalk(std::ostream& out) : MainRoadWalk(out, "account") {
  std::random_device device;
  std::mt19937 random(device());
  userName_ = "walk" + MadeUp(random, 8);
  // The registration form is given the bare name, while the screens are compared with this one,
  // which has the suffix.
  fullName_ = userName_ + std::string(AccountNameSuffix);
  password_ = MadeUp(random, 10);
  // Nine characters against ten: the wrong password can never equal the right one by chance.
  wrongPassword_ = MadeUp(random, 9);
  // The suffix is part of the name here, because the page's answer must carry the name exactly as
  // the login form is to show it.
  webName_ = "web" + MadeUp(random, 8) + std::string(AccountNameSuffix);
}

void AccountWalk::PrintForm(const std::string& name, const eng::Ref<eng::GameObject>& form) {
  PrintLabels(name, form);
  PrintFields(form);
}

void AccountWalk::PrintLabels(const std::string& name, const eng::Ref<eng::GameObject>& form) {
  // The heading is written before the null check, so a missing window still leaves a line in the
  // output.
  out_ << "window: " << name << (Shown(form) ? "" : " (not shown)") << "\n";
  if (!form) return;
  for (const auto& label : form->GetComponentsInChildren<UILabel>())
    if (label->gameObject()->activeInHierarchy() && !label->text().empty())
      out_ << "  " << label->gameObject()->name() << ": " << label->text() << "\n";
}

void AccountWalk::PrintFields(const eng::Ref<eng::GameObject>& form) {
  if (!form) return;
  // Reads what the field shows, not its text, so that passwords stay out of the output.
  for (const auto& input : form->GetComponentsInChildren<UIInput>())
    out_ << "  " << input->gameObject()->name() << ": \"" << input->shownText() << "\"\n";
  for (const auto& box : form->GetComponentsInChildren<UICheckbox>())
    out_ << "  " << box->gameObject()->name() << ": " << (box->isChecked() ? "checked" : "unchecked") << "\n";
  for (const auto& popup : form->GetComponentsInChildren<UIPopupList>()) {
    for (const auto& item : popup->items) out_ << "  " << popup->gameObject()->name() << " item: " << item << "\n";
    out_ << "  " << popup->gameObject()->name() << " chosen: " << popup->selection() << "\n";
  }
}

// Returns nothing: a missing field is reported through Fail only. Steps that press a button after
// typing therefore look at state_ first.
void AccountWalk::Type(const eng::Ref<UIInput>& input, const std::string& text) {
  if (!input) return Fail("a field to type into is missing");
  input->SetText(text);
  // What the field shows: a password field's marks, never its text.
  out_ << "  type: " << input->gameObject()->name() << ": \"" << input->shownText() << "\"\n";
}

// Checks the open pop-up against a table row and, on a match, also presses its OK button, so after
// true the box has been answered. False has two meanings: no box is open, which does not fail the
// walk, or the text is another one, which does.
bool AccountWalk::PopupIs(int32_t id) {
  const auto controller = ScreenText::OpenBox();
  if (!controller) return false;
  const auto* row = QvGame::Table::TableManager::GetPopupByID(id);
  const std::string shown = ScreenText::Label(controller->textLabel);
  // The shown text must equal the row's content exactly, and an id without a row counts as a
  // mismatch.
  if (!row || shown != row->get_Content()) {
    Fail("the pop-up shows \"" + shown + "\", not pop-up " + std::to_string(id));
    return false;
  }
  out_ << "  pop-up " << id << " shown\n";
  return Press(BoxManager::getYesButton(), "OK");
}

bool AccountWalk::PressChild(const eng::Ref<eng::GameObject>& window, std::string_view child) {
  return Press(ChildOf(window, child), std::string(child));
}

bool AccountWalk::PressMore(MainUILogic& root) {
  return Press(BarButton(root, MainController::HelpButtonChild), "more");
}

// Checks the account id from the model and the name from the bar's label. The id shows that the
// login reached the bound account, the name that the rename outlived the logout.
bool AccountWalk::SamePlayer(MainUILogic& root) {
  const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>();
  // The bar is updated before its label is read, because the comparison uses the label's text and
  // not the model's name.
  if (bar) bar->updateUserInfo();
  const std::string name = bar ? ScreenText::Label(bar->nameLabelObject) : std::string();
  const int64_t id = Obj_MyselfPlayer::GetMe()->accountID;
  out_ << "  player: account " << id << ", " << name << "\n";
  // Without a bar the name is empty and the check fails, since the rename step lets no empty
  // newName_ through.
  if (id != accountId_ || name != newName_) {
    Fail("the login reached account " + std::to_string(id) + " (" + name + "), not the bound account " +
         std::to_string(accountId_) + " (" + newName_ + ")");
    return false;
  }
  return true;
}

void AccountWalk::LookAtLoginScene() {
  const auto splash = eng::Object::FindObjectOfType<SplashController>();
  const auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
  // The first start: without an account the panel opens the login form over the splash; the
  // main road's guest login follows.
  if (!formsPrinted_ && downloader && !downloader->enabled() && splash->loginPanel) {
    // Set before the checks, so the forms are printed and judged once even if the login form turns
    // out to be missing.
    formsPrinted_ = true;
    const auto accounts = AccountManager::get_Instance();
    PrintForm("VeloAccounts", accounts->curAccountUI);
    out_ << "  account: " << (accounts->CurAccount() ? VeloForms::DecodedName(*accounts->CurAccount()) : "none")
         << "\n";
    PrintForm("VeloLogin", accounts->loginUI);
    // Leaves before the base class is called, so no guest login is tried after this failure.
    if (!Shown(accounts->loginUI)) return Fail("the login form did not open over the splash without an account");
  }
  // Runs on later calls too, when the block above is skipped; the login itself is the base class's
  // work.
  MainRoadWalk::LookAtLoginScene();
}

// A step can run several times before its window is ready, so the heading is printed only when the
// name differs from the last one in window_. The same window under a new name, such as "Help
// (again)", is printed once more with its current labels.
eng::Ref<eng::GameObject> AccountWalk::Heading(MainUILogic& root, const std::string& name, Index index) {
  const auto window = root.getController(index);
  if (window && window_ != name) {
    window_ = name;
    PrintLabels(name, window);
  }
  return window;
}

// Builds the whole script as closures over this object, which must outlive the list. The steps
// that end in "false, true" are the ones that look at the current pop-up themselves.
std::vector<MainRoadWalk::Step> AccountWalk::Steps() {
  using Login = LoginLogic::ChildIndex;
  // The more menu's entry, on the menu under the name it is printed with.
  const auto entry = [this](std::string heading, std::string_view button) {
    // The heading is copied into the closure because it is run after the call that made it has
    // returned. The button is only a view, so its characters must live as long as the step, as the
    // controllers' constants do.
    return [this, heading, button](MainUILogic& root) {
      const auto menu = Heading(root, heading, Index::Help);
      return menu && PressChild(menu, button);
    };
  };
  // The panel with the bound account, and a game login with it.
  const auto panel = [this](std::string heading) {
    return [this, heading] {
      const auto accounts = AccountManager::get_Instance();
      // The panel counts as ready only when it is visible and has a current account; until then
      // the step returns false.
      if (!Shown(accounts->curAccountUI) || !accounts->CurAccount()) return false;
      PrintForm(heading, accounts->curAccountUI);
      const std::string shown =
          ScreenText::Label(ChildOf(accounts->curAccountUI, std::string(VeloAccounts::AccountGroupChild) + "/" +
                                                                std::string(VeloAccounts::NameLabelChild)));
      // Checked before the login button is pressed, so that the game is not entered with some
      // other saved account.
      if (shown != fullName_) return Failed("the panel shows \"" + shown + "\", not " + fullName_);
      const auto splash = eng::Object::FindObjectOfType<SplashController>();
      return Press(ChildOf(splash->loginPanel, LoginPrefabs::LoginButtonChild), "login (as " + fullName_ + ")");
    };
  };
  // A path of two child names, used by both steps that open the picker from the panel.
  const std::string pickerButton =
      std::string(VeloAccounts::AccountButtonsChild) + "/" + std::string(VeloAccounts::ManagerButtonChild);
  return {
      {"the guest account", Index::Main,
       [this](MainUILogic&) {
         // Taken while the guest is still in play, before the binding. The registration, the
         // refused password and each later login are checked against this id.
         accountId_ = Obj_MyselfPlayer::GetMe()->accountID;
         out_ << "  guest account " << accountId_ << "\n";
         return true;
       }},
      {"more", Index::Main, [this](MainUILogic& root) { return PressMore(root); }},
      {"the bind entry", Index::Help, entry("Help", HelpWindowController::BindButtonChild)},
      {"the bind form", Index::BindAccount,
       [this](MainUILogic& root) {
         const auto form = Heading(root, "BindAccount", Index::BindAccount);
         if (!form) return false;
         PrintFields(form);
         return PressChild(form, BindAccountController::RegisterButtonChild);
       }},
      {"the registration", Index::Register,
       [this](MainUILogic& root) {
         const auto form = Heading(root, "Register", Index::Register);
         if (!form) return false;
         const auto reg = form->GetComponent<VeloRegisterController>();
         Type(reg->nameInput, userName_);
         Type(reg->passwordInput, password_);
         Type(reg->confirmInput, password_);
         out_ << "  " << VeloRegisterController::AgreeCheckboxChild << ": "
              << (reg->agreeCheckbox && reg->agreeCheckbox->isChecked() ? "checked" : "unchecked") << "\n";
         // Covers all three fields typed above: if one was missing, the walk has failed and the
         // form must not be sent.
         return state_ == State::Walking && PressChild(form, VeloRegisterController::RegisterButtonChild);
       }},
      // Any pop-up before window 20 is the registration refused.
      {"the bound account", Index::None,
       [this](MainUILogic& root) {
         // Comes before the window check, because a refused registration does not reach the
         // success window and the step would then return false without saying why.
         if (BoxManager::getCurrentBox()) return Failed("the registration stopped on a pop-up (at " + Where() + ")");
         if (root.getCurrentWindowIndex() != Index::BindSuccess) return false;
         const auto done = Heading(root, "BindSuccess", Index::BindSuccess);
         if (!done) return false;
         const std::string bound = ScreenText::Label(ChildOf(done, BindSuccessController::NameLabelChild));
         if (bound != fullName_) return Failed("window 20 shows \"" + bound + "\", not " + fullName_);
         // Binding must keep the guest's player and only attach the new name to it, so the id may
         // not change.
         if (Obj_MyselfPlayer::GetMe()->accountID != accountId_)
           return Failed("the registration bound another account than the guest in play");
         return PressChild(done, BindSuccessController::CancelButtonChild);
       },
       false, true},
      {"the rename entry", Index::Help, entry("Help (again)", HelpWindowController::ChangeNameButtonChild)},
      {"the rename", Index::ChangeName,
       [this](MainUILogic& root) {
         const auto form = Heading(root, "ChangeName", Index::ChangeName);
         if (!form) return false;
         const auto rename = form->GetComponent<ChangeNameController>();
         // Kept before the change button is pressed, since the pop-up step and both later logins
         // compare the bar with this name.
         newName_ = rename && rename->nameInput ? rename->nameInput->text() : std::string();
         out_ << "  drawn name: " << newName_ << "\n";
         if (newName_.empty()) return Failed("the rename window drew no name");
         return PressChild(form, ChangeNameController::ChangeButtonChild);
       }},
      {"the rename's pop-up", Index::None,
       [this](MainUILogic& root) {
         if (!BoxManager::getCurrentBox()) return false;
         // The bar as the rename's reply left it, before the walk prints it.
         const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>();
         const std::string onBar = bar ? ScreenText::Label(bar->nameLabelObject) : std::string();
         // PopupIs has already failed the walk if the text was wrong, so a plain false is enough
         // here. On a match it has pressed OK, and the rename window below can be closed.
         if (!PopupIs(45)) return false;
         out_ << "  bar name: " << onBar << "\n";
         if (onBar != newName_) return Failed("the bar shows \"" + onBar + "\", not the new name " + newName_);
         // Cancel only leaves the window here; the pop-up has already answered the rename.
         return PressChild(root.getController(Index::ChangeName), ChangeNameController::CancelButtonChild);
       },
       false, true},
      {"log out", Index::Help, entry("Help (to log out)", HelpWindowController::LogoutButtonChild)},
      InLogin("the panel with the account", Login::Splash, panel("VeloAccounts")),
      {"the bound account in play", Index::Main,
       [this](MainUILogic& root) {
         // Called by hand because ReachMainWindow is overridden to do nothing in this walk.
         ReachWindow("Main (as the bound account)", root.getController(Index::Main));
         // The more menu is opened only if the player is the right one, so a login to a wrong
         // account stops here.
         return SamePlayer(root) && PressMore(root);
       }},
      {"log out again", Index::Help, entry("Help (to log out again)", HelpWindowController::LogoutButtonChild)},
      InLogin("the saved-account picker", Login::Splash,
              [this, pickerButton] {
                const auto accounts = AccountManager::get_Instance();
                // A current account is still expected after the logout: logging out must not
                // forget the saved account.
                if (!Shown(accounts->curAccountUI) || !accounts->CurAccount()) return false;
                PrintForm("VeloAccounts (after logout)", accounts->curAccountUI);
                return PressChild(accounts->curAccountUI, pickerButton);
              }),
      InLogin("a wrong password", Login::Splash,
              [this] {
                const auto accounts = AccountManager::get_Instance();
                if (!Shown(accounts->manageUI)) return false;
                PrintForm("VeloManager", accounts->manageUI);
                const auto picker = accounts->manageUI->GetComponent<VeloManager>();
                // The picker must already have the bound account selected, because the step types
                // a password without choosing a name.
                if (!picker || picker->selectedName != fullName_)
                  return Failed("the picker does not offer " + fullName_);
                out_ << "  (a wrong password)\n";
                Type(picker->passwordInput, wrongPassword_);
                return state_ == State::Walking && PressChild(accounts->manageUI, VeloManager::LoginButtonChild);
              }),
      InLogin(
          "the right password", Login::Splash,
          [this] {
            const auto accounts = AccountManager::get_Instance();
            // Waits for the refusal of the wrong password. PopupIs answers the box, so the picker
            // can be used again below.
            if (!BoxManager::getCurrentBox() || !PopupIs(26)) return false;
            // A refused password must change nothing: the picker stays open and the current
            // account is still the bound one.
            if (!Shown(accounts->manageUI) || !accounts->CurAccount() ||
                accounts->CurAccount()->accountId != accountId_)
              return Failed("a wrong password left the picker or the current account");
            out_ << "  (the right password)\n";
            Type(accounts->manageUI->GetComponent<VeloManager>()->passwordInput, password_);
            return state_ == State::Walking && PressChild(accounts->manageUI, VeloManager::LoginButtonChild);
          },
          false, true),
      InLogin(
          "the right password's pop-up", Login::Splash, [this] { return BoxManager::getCurrentBox() && PopupIs(65); },
          false, true),
      InLogin("the picker's register button", Login::Splash,
              [this, pickerButton] {
                const auto accounts = AccountManager::get_Instance();
                // The step may need two runs. If the picker is still open its register button is
                // pressed at once; otherwise the first run reopens the picker from the panel and a
                // later one finds it here.
                if (Shown(accounts->manageUI)) return PressChild(accounts->manageUI, VeloManager::RegisterButtonChild);
                // Back on the panel: its picker button opens the picker again.
                if (Shown(accounts->curAccountUI)) {
                  PrintForm("VeloAccounts (after the picker)", accounts->curAccountUI);
                  PressChild(accounts->curAccountUI, pickerButton);
                }
                // Also returned after the picker button was pressed, so that the step is not taken
                // as done before the register button has been.
                return false;
              }),
      InLogin("the registration page", Login::Splash,
              [this] {
                const auto accounts = AccountManager::get_Instance();
                if (!Shown(accounts->registerUI)) return false;
                PrintForm("VeloRegister", accounts->registerUI);
                return PressChild(accounts->registerUI, VeloRegister::RegisterOtherButtonChild);
              }),
      InLogin("the page's answer", Login::Splash,
              [this] {
                const auto& views = ios::EngineView::Main().subviews();
                // The web box must exist and its view must have an address, since the origin for
                // the answer is cut from it. The last subview is taken as the page.
                if (!MoskWebView::webBox || views.empty() || views.back()->currentUrl().empty()) return false;
                // The page, once its account is made, leads to its site's close address with the
                // name.
                const std::string address =
                    OriginOf(views.back()->currentUrl()) + webviewplugin::MoskWebView::kClosePath + webName_;
                out_ << "  the page answers: " << address << "\n";
                // Nothing is filled in on the page; the walk only plays its final redirect. No
                // account is made for webName_ in this step, and the walk does not try to log in
                // with it.
                views.back()->Navigate(address);
                return true;
              }),
      InLogin("the login form from the web page", Login::Splash,
              [this] {
                const auto accounts = AccountManager::get_Instance();
                if (!Shown(accounts->loginUI)) return false;
                PrintForm("VeloLogin (from the web page)", accounts->loginUI);
                const auto form = accounts->loginUI->GetComponent<VeloLogin>();
                // The name can have come only through the close address, as the walk never types
                // it into this form.
                if (!form || !form->nameInput || form->nameInput->text() != webName_)
                  return Failed("the web page's answer did not fill the login form with " + webName_);
                if (MoskWebView::webBox) return Failed("the web page stayed open after its answer");
                // Leaves the form without a login. The panel in the next step must then show the
                // bound account again, which proves that the web detour did not replace it.
                return PressChild(accounts->loginUI, VeloLogin::DirectEnterButtonChild);
              }),
      InLogin("the panel, for the last login", Login::Splash, panel("VeloAccounts (again)")),
      {"the bound account after the last login", Index::Main,
       [this](MainUILogic& root) {
         ReachWindow("Main (after the last login)", root.getController(Index::Main));
         if (!SamePlayer(root)) return false;
         PrintBarAndTeam(root);
         // Written only after the last identity check has passed, so this line in the output marks
         // a complete walk.
         out_ << "account walk done\n";
         state_ = State::Arrived;
         return true;
       }},
  };
}
