#include "AccountWalk.h"

#include <ostream>
#include <random>

#include "Libraries/MoskWebView.h"
#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "core/MessageBoxController.h"
#include "core/MoskWebView.h"
#include "core/ScreenText.h"
#include "core/UiEdits.h"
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
#include "protocol/net/NetworkSender.h"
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
  std::uniform_int_distribution<size_t> pick(0, kCharacters.size() - 1);
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kCharacters[pick(random)];
  return text;
}

// The scheme, host and port of an address: what a page's own absolute links start with.
std::string OriginOf(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  return url.substr(0, url.find('/', scheme + 3));
}

}  // namespace

AccountWalk::AccountWalk(std::ostream& out) : MainRoadWalk(out, "account") {
  std::random_device device;
  std::mt19937 random(device());
  userName_ = "walk" + MadeUp(random, 8);
  password_ = MadeUp(random, 10);
  wrongPassword_ = MadeUp(random, 9);
  webName_ = "web" + MadeUp(random, 8) + std::string(AccountNameSuffix);
}

void AccountWalk::PrintForm(const std::string& name, const eng::Ref<eng::GameObject>& form) {
  PrintLabels(name, form);
  PrintFields(form);
}

void AccountWalk::PrintLabels(const std::string& name, const eng::Ref<eng::GameObject>& form) {
  out_ << "window: " << name << (Shown(form) ? "" : " (not shown)") << "\n";
  if (!form) return;
  for (const auto& label : form->GetComponentsInChildren<UILabel>())
    if (label->gameObject()->activeInHierarchy() && !label->text().empty())
      out_ << "  " << label->gameObject()->name() << ": " << label->text() << "\n";
}

void AccountWalk::PrintFields(const eng::Ref<eng::GameObject>& form) {
  if (!form) return;
  for (const auto& input : form->GetComponentsInChildren<UIInput>())
    out_ << "  " << input->gameObject()->name() << ": \"" << input->shownText() << "\"\n";
  for (const auto& box : form->GetComponentsInChildren<UICheckbox>())
    out_ << "  " << box->gameObject()->name() << ": " << (box->isChecked() ? "checked" : "unchecked") << "\n";
  for (const auto& popup : form->GetComponentsInChildren<UIPopupList>()) {
    for (const auto& item : popup->items) out_ << "  " << popup->gameObject()->name() << " item: " << item << "\n";
    out_ << "  " << popup->gameObject()->name() << " chosen: " << popup->selection() << "\n";
  }
}

void AccountWalk::Type(const eng::Ref<UIInput>& input, const std::string& text) {
  if (!input) return Fail("a field to type into is missing");
  input->SetText(text);
  // What the field shows: a password field's marks, never its text.
  out_ << "  type: " << input->gameObject()->name() << ": \"" << input->shownText() << "\"\n";
}

bool AccountWalk::PopupIs(int32_t id) {
  const auto controller = ScreenText::OpenBox();
  if (!controller) return false;
  const auto* row = QvGame::Table::TableManager::GetPopupByID(id);
  const std::string shown = ScreenText::Label(controller->textLabel);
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

bool AccountWalk::SamePlayer(MainUILogic& root) {
  const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>();
  if (bar) bar->updateUserInfo();
  const std::string name = bar ? ScreenText::Label(bar->nameLabelObject) : std::string();
  const int64_t id = Obj_MyselfPlayer::GetMe()->accountID;
  out_ << "  player: account " << id << ", " << name << "\n";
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
  const bool ready = downloader && !downloader->enabled() && splash->loginPanel;
  if (step_ == Step::Main) {
    // The first start: without an account the panel opens the login form over the splash; the
    // main road's guest login follows.
    if (ready && !formsPrinted_) {
      formsPrinted_ = true;
      const auto accounts = AccountManager::get_Instance();
      PrintForm("VeloAccounts", accounts->curAccountUI);
      out_ << "  account: " << (accounts->CurAccount() ? VeloForms::DecodedName(*accounts->CurAccount()) : "none")
           << "\n";
      PrintForm("VeloLogin", accounts->loginUI);
      if (!Shown(accounts->loginUI)) return Fail("the login form did not open over the splash without an account");
    }
    MainRoadWalk::LookAtLoginScene();
    return;
  }
  MainRoadWalk::LookAtLoginScene();
  if (!ready || state_ != State::Walking || card_net::NetworkSender::Instance().busy.load()) return;
  TakeLoginStep();
}

void AccountWalk::TakeLoginStep() {
  const auto accounts = AccountManager::get_Instance();
  const std::string fullName = userName_ + std::string(AccountNameSuffix);
  const auto splash = eng::Object::FindObjectOfType<SplashController>();
  const auto gameLogin = ChildOf(splash->loginPanel, LoginPrefabs::LoginButtonChild);
  const auto panelName = [&] {
    return ScreenText::Label(ChildOf(accounts->curAccountUI, std::string(VeloAccounts::AccountGroupChild) + "/" +
                                                                 std::string(VeloAccounts::NameLabelChild)));
  };
  switch (step_) {
    case Step::Panel:
    case Step::LastLogin: {
      if (!Shown(accounts->curAccountUI) || !accounts->CurAccount()) return;
      PrintForm(step_ == Step::Panel ? "VeloAccounts" : "VeloAccounts (again)", accounts->curAccountUI);
      if (panelName() != fullName) return Fail("the panel shows \"" + panelName() + "\", not " + fullName);
      if (Press(gameLogin, "login (as " + fullName + ")")) step_ = step_ == Step::Panel ? Step::Again : Step::Back;
      return;
    }
    case Step::Picker: {
      if (!Shown(accounts->curAccountUI) || !accounts->CurAccount()) return;
      PrintForm("VeloAccounts (after logout)", accounts->curAccountUI);
      if (PressChild(accounts->curAccountUI, std::string(VeloAccounts::AccountButtonsChild) + "/" +
                                                 std::string(VeloAccounts::ManagerButtonChild)))
        step_ = Step::WrongPassword;
      return;
    }
    case Step::WrongPassword: {
      if (!Shown(accounts->manageUI)) return;
      PrintForm("VeloManager", accounts->manageUI);
      const auto picker = accounts->manageUI->GetComponent<VeloManager>();
      if (!picker || picker->selectedName != fullName) return Fail("the picker does not offer " + fullName);
      out_ << "  (a wrong password)\n";
      Type(picker->passwordInput, wrongPassword_);
      if (state_ == State::Walking && PressChild(accounts->manageUI, VeloManager::LoginButtonChild))
        step_ = Step::Refused;
      return;
    }
    case Step::Refused: {
      if (!BoxManager::getCurrentBox() || !PopupIs(26)) return;
      if (!Shown(accounts->manageUI) || !accounts->CurAccount() || accounts->CurAccount()->accountId != accountId_)
        return Fail("a wrong password left the picker or the current account");
      out_ << "  (the right password)\n";
      Type(accounts->manageUI->GetComponent<VeloManager>()->passwordInput, password_);
      if (state_ == State::Walking && PressChild(accounts->manageUI, VeloManager::LoginButtonChild))
        step_ = Step::Accepted;
      return;
    }
    case Step::Accepted:
      if (!BoxManager::getCurrentBox() || !PopupIs(65)) return;
      step_ = Step::RegisterForm;
      return;
    case Step::RegisterForm:
      if (Shown(accounts->manageUI)) {
        if (PressChild(accounts->manageUI, VeloManager::RegisterButtonChild)) step_ = Step::WebPage;
      } else if (Shown(accounts->curAccountUI)) {
        PrintForm("VeloAccounts (after the picker)", accounts->curAccountUI);
        PressChild(accounts->curAccountUI, std::string(VeloAccounts::AccountButtonsChild) + "/" +
                                               std::string(VeloAccounts::ManagerButtonChild));
      }
      return;
    case Step::WebPage:
      if (!Shown(accounts->registerUI)) return;
      PrintForm("VeloRegister", accounts->registerUI);
      if (PressChild(accounts->registerUI, VeloRegister::RegisterOtherButtonChild)) step_ = Step::Answer;
      return;
    case Step::Answer: {
      const auto& views = ios::EngineView::Main().subviews();
      if (!MoskWebView::webBox || views.empty() || views.back()->currentUrl().empty()) return;
      // The page, once its account is made, leads to its site's close address with the name.
      const std::string address =
          OriginOf(views.back()->currentUrl()) + webviewplugin::MoskWebView::kClosePath + webName_;
      out_ << "  the page answers: " << address << "\n";
      views.back()->Navigate(address);
      step_ = Step::Filled;
      return;
    }
    case Step::Filled: {
      if (!Shown(accounts->loginUI)) return;
      PrintForm("VeloLogin (from the web page)", accounts->loginUI);
      const auto form = accounts->loginUI->GetComponent<VeloLogin>();
      if (!form || !form->nameInput || form->nameInput->text() != webName_)
        return Fail("the web page's answer did not fill the login form with " + webName_);
      if (MoskWebView::webBox) return Fail("the web page stayed open after its answer");
      if (PressChild(accounts->loginUI, VeloLogin::DirectEnterButtonChild)) step_ = Step::LastLogin;
      return;
    }
    default: return;
  }
}

void AccountWalk::LookAtMainScene() {
  if (step_ == Step::Main) {
    if (!ReachMainScreen()) return;
    accountId_ = Obj_MyselfPlayer::GetMe()->accountID;
    out_ << "  guest account " << accountId_ << "\n";
    step_ = Step::Menu;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  if (card_net::NetworkSender::Instance().busy.load()) return;
  TakeMainStep(*root);
}

void AccountWalk::TakeMainStep(MainUILogic& root) {
  const auto index = root.getCurrentWindowIndex();
  const auto shown = [&](Index wanted) { return index == wanted && root.getController(wanted); };
  // Each window once, with what its labels show; the steps print the fields they fill.
  const auto window = [&](const char* name, Index wanted) {
    if (window_ != name) {
      window_ = name;
      PrintLabels(name, root.getController(wanted));
    }
    return root.getController(wanted);
  };
  const std::string fullName = userName_ + std::string(AccountNameSuffix);
  switch (step_) {
    case Step::Menu:
      if (index == Index::Main) {
        PressMore(root);
      } else if (shown(Index::Help)) {
        if (PressChild(window("Help", Index::Help), HelpWindowController::BindButtonChild)) step_ = Step::BindForm;
      }
      return;
    case Step::BindForm: {
      if (!shown(Index::BindAccount)) return;
      const auto form = window("BindAccount", Index::BindAccount);
      PrintFields(form);
      if (PressChild(form, BindAccountController::RegisterButtonChild)) step_ = Step::Register;
      return;
    }
    case Step::Register: {
      if (!shown(Index::Register)) return;
      const auto form = window("Register", Index::Register);
      const auto reg = form->GetComponent<VeloRegisterController>();
      Type(reg->nameInput, userName_);
      Type(reg->passwordInput, password_);
      Type(reg->confirmInput, password_);
      out_ << "  " << VeloRegisterController::AgreeCheckboxChild << ": "
           << (reg->agreeCheckbox && reg->agreeCheckbox->isChecked() ? "checked" : "unchecked") << "\n";
      if (state_ == State::Walking && PressChild(form, VeloRegisterController::RegisterButtonChild))
        step_ = Step::Bound;
      return;
    }
    case Step::Bound: {
      if (BoxManager::getCurrentBox()) return Fail("the registration stopped on a pop-up (at " + Where() + ")");
      if (!shown(Index::BindSuccess)) return;
      const auto done = window("BindSuccess", Index::BindSuccess);
      const std::string bound = ScreenText::Label(ChildOf(done, BindSuccessController::NameLabelChild));
      if (bound != fullName) return Fail("window 20 shows \"" + bound + "\", not " + fullName);
      if (Obj_MyselfPlayer::GetMe()->accountID != accountId_)
        return Fail("the registration bound another account than the guest in play");
      if (PressChild(done, BindSuccessController::CancelButtonChild)) step_ = Step::RenameMenu;
      return;
    }
    case Step::RenameMenu:
      if (!shown(Index::Help)) return;
      if (PressChild(window("Help (again)", Index::Help), HelpWindowController::ChangeNameButtonChild))
        step_ = Step::Rename;
      return;
    case Step::Rename: {
      if (!shown(Index::ChangeName)) return;
      const auto form = window("ChangeName", Index::ChangeName);
      const auto rename = form->GetComponent<ChangeNameController>();
      newName_ = rename && rename->nameInput ? rename->nameInput->text() : std::string();
      out_ << "  drawn name: " << newName_ << "\n";
      if (newName_.empty()) return Fail("the rename window drew no name");
      if (PressChild(form, ChangeNameController::ChangeButtonChild)) step_ = Step::Renamed;
      return;
    }
    case Step::Renamed: {
      if (!BoxManager::getCurrentBox()) return;
      // The bar as the rename's reply left it, before the walk prints it.
      const auto bar = root.mainBar ? root.mainBar->GetComponent<MainController>() : eng::Ref<MainController>();
      const std::string onBar = bar ? ScreenText::Label(bar->nameLabelObject) : std::string();
      if (!PopupIs(45)) return;
      out_ << "  bar name: " << onBar << "\n";
      if (onBar != newName_) return Fail("the bar shows \"" + onBar + "\", not the new name " + newName_);
      if (PressChild(root.getController(Index::ChangeName), ChangeNameController::CancelButtonChild))
        step_ = Step::Logout;
      return;
    }
    case Step::Logout:
    case Step::Logout2:
      if (!shown(Index::Help)) return;
      if (PressChild(window(step_ == Step::Logout ? "Help (to log out)" : "Help (to log out again)", Index::Help),
                     HelpWindowController::LogoutButtonChild))
        step_ = step_ == Step::Logout ? Step::Panel : Step::Picker;
      return;
    case Step::Again:
    case Step::Back:
      if (index != Index::Main) return;
      ReachWindow(step_ == Step::Again ? "Main (as the bound account)" : "Main (after the last login)",
                  root.getController(Index::Main));
      if (!SamePlayer(root)) return;
      if (step_ == Step::Back) {
        PrintBarAndTeam(root);
        out_ << "account walk done\n";
        step_ = Step::Done;
        state_ = State::Arrived;
        return;
      }
      if (PressMore(root)) step_ = Step::Logout2;
      return;
    default: return;
  }
}
