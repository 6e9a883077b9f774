/*
 * Builds the splash window, the account windows and four main-scene windows in code, and registers
 * each builder under its resource path. A builder makes the root, adds the window's controller to
 * it, then creates the children under the names the controller's class declares and stores the
 * references the controller works with. Buttons, popups and checkboxes reach the controller by
 * message name, sent to the root, so the texts must match those in the controller's message table.
 * FormButton and the input helpers take the root from the builder, so they may be called only
 * after b.Root.
 */
#include "player/login/LoginPrefabs.h"

#include <string>

#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Transform.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "player/login/AccountManager.h"
#include "player/login/BindAccountController.h"
#include "player/login/BindSuccessController.h"
#include "player/login/ChangeNameController.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "player/login/VeloAccounts.h"
#include "player/login/VeloBind.h"
#include "player/login/VeloForms.h"
#include "player/login/VeloLogin.h"
#include "player/login/VeloManager.h"
#include "player/login/VeloRegister.h"
#include "player/login/VeloRegisterController.h"

namespace {

// Two components share the root: the splash controller and the server list downloader. The login
// button and the server popup both send their messages to that root, where the components can
// receive them.
void BuildSplash(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginPrefabs::SplashWindowName));
  auto splash = root->AddComponent<SplashController>();
  root->AddComponent<ServerListDownloader>();

  splash->versionLabel = b.Child(root, std::string(LoginPrefabs::VersionLabelChild))->AddComponent<UILabel>();

  splash->loginPanel = b.Child(root, std::string(LoginPrefabs::LoginPanelChild));
  const auto button = b.Child(splash->loginPanel, std::string(LoginPrefabs::LoginButtonChild));
  button->AddComponent<eng::BoxCollider>();
  auto click = button->AddComponent<UIButtonMessage>();
  // Wired by hand, not through FormButton, with the handler's name as a literal: a handler renamed
  // in the controller must be renamed here too.
  click->target = root;
  click->functionName = "OnGameLogin";

  const auto popupObject = b.Child(root, std::string(SplashController::ServerPopupChild));
  popupObject->AddComponent<eng::BoxCollider>();
  splash->serverPopup = popupObject->AddComponent<UIPopupList>();
  auto press = popupObject->AddComponent<UIButtonMessage>();
  press->target = root;
  press->functionName = "serverListClicked";
  // The login button keeps the default trigger; this one is set to send its message on the press.
  press->trigger = UIButtonMessage::Trigger::OnPress;

  splash->progressSlider = b.Child(root, std::string(LoginPrefabs::ProgressSliderChild));
  auto slider = splash->progressSlider->AddComponent<UISlider>();
  const auto foreground = b.Child(splash->progressSlider, std::string(LoginPrefabs::ProgressForegroundChild));
  // The bar gets its full width and is handed to the slider before the value is set, so that the
  // slider has its foreground when the starting value of 0 arrives.
  foreground->transform()->SetLocalScale({LoginPrefabs::kProgressBarWidth, 20.0f, 1.0f});
  foreground->AddComponent<UISprite>();
  slider->foreground = foreground->transform();
  slider->SetSliderValue(0.0f);

  // For the slider, the label and the icon the controller holds the game objects, not the
  // components on them, whereas versionLabel and serverPopup are component references.
  splash->progressLabel = b.Child(root, std::string(LoginPrefabs::ProgressLabelChild));
  splash->progressLabel->AddComponent<UILabel>();
  splash->progressIcon = b.Child(root, std::string(LoginPrefabs::ProgressIconChild));
  splash->progressIcon->AddComponent<UISprite>();
}

// A button child that sends the message to the window's root.
eng::Ref<eng::GameObject> FormButton(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent,
                                     std::string_view name, std::string_view message) {
  const auto button = b.Child(parent, std::string(name));
  // NGUI finds what was touched by its collider; without one the button would get no clicks.
  button->AddComponent<eng::BoxCollider>();
  auto click = button->AddComponent<UIButtonMessage>();
  // The target is the builder's root, not the parent, so a button nested in a group, such as the
  // logout button under accountButtons, still reaches the window's controller.
  click->target = b.root();
  click->functionName = std::string(message);
  // Most callers ignore the result; VeloAccounts, VeloLogin and VeloRegister each keep one button
  // this way.
  return button;
}

// Makes an input directly under the root, with a limit on the characters it takes. The caller
// stores the returned reference in the controller, which reads the text through it.
eng::Ref<UIInput> FormInput(eng::PrefabBuilder& b, std::string_view name, int32_t limit) {
  auto input = b.Child(b.root(), std::string(name))->AddComponent<UIInput>();
  input->characterLimit = limit;
  return input;
}

// For the register and bind forms. The login form does not use it: its name field takes
// kFullNameFieldLimit instead.
eng::Ref<UIInput> NameInput(eng::PrefabBuilder& b, std::string_view name) {
  return FormInput(b, name, VeloForms::kNameFieldLimit);
}

// Serves the confirm fields too, so a password and its repetition have the same limit and neither
// can be cut shorter than the other.
eng::Ref<UIInput> PasswordInput(eng::PrefabBuilder& b, std::string_view name) {
  auto input = FormInput(b, name, VeloForms::kPasswordFieldLimit);
  input->isPassword = true;
  return input;
}

// Builds three parts that can be shown or hidden apart: the group with the name label, the group
// with the logout and manager buttons, and the login button, which hangs from the root outside
// both groups.
void BuildVeloAccounts(eng::PrefabBuilder& b) {
  const auto root = b.Root("VeloAccounts");
  auto panel = root->AddComponent<VeloAccounts>();
  panel->accountGroup = b.Child(root, std::string(VeloAccounts::AccountGroupChild));
  panel->nameLabel = b.Child(panel->accountGroup, std::string(VeloAccounts::NameLabelChild))->AddComponent<UILabel>();
  panel->accountButtons = b.Child(root, std::string(VeloAccounts::AccountButtonsChild));
  FormButton(b, panel->accountButtons, VeloAccounts::LogoutButtonChild, VeloAccounts::OnLogoutBtnMessage);
  FormButton(b, panel->accountButtons, VeloAccounts::ManagerButtonChild, VeloAccounts::OnAccountMagagerBtnMessage);
  panel->loginButton = FormButton(b, root, VeloAccounts::LoginButtonChild, VeloAccounts::OnLoginBtnMessage);
}

// Both inputs are stored on the form; of the four buttons just the direct-enter one is.
void BuildVeloLogin(eng::PrefabBuilder& b) {
  const auto root = b.Root("VeloLogin");
  auto form = root->AddComponent<VeloLogin>();
  form->nameInput = FormInput(b, VeloLogin::NameInputChild, VeloForms::kFullNameFieldLimit);
  form->passwordInput = PasswordInput(b, VeloLogin::PasswordInputChild);
  FormButton(b, root, VeloLogin::LoginButtonChild, VeloLogin::OnLoginBtnMessage);
  FormButton(b, root, VeloLogin::RegisterButtonChild, VeloLogin::OnRegisterBtnMessage);
  // Kept on the form, so that this button can be hidden while the others stay.
  form->channelHiddenObject =
      FormButton(b, root, VeloLogin::DirectEnterButtonChild, VeloLogin::OnDirectEnterGameBtnMessage);
  FormButton(b, root, VeloLogin::ForgetPasswordButtonChild, VeloLogin::OnForgetPassowrdBtnMessage);
}

// Differs from the other forms in that the account name is picked from a popup list, not typed;
// the password is still an input.
void BuildVeloManager(eng::PrefabBuilder& b) {
  const auto root = b.Root("VeloManager");
  auto picker = root->AddComponent<VeloManager>();
  const auto popup = b.Child(root, std::string(VeloManager::AccountPopupChild));
  popup->AddComponent<eng::BoxCollider>();
  picker->accountPopup = popup->AddComponent<UIPopupList>();
  // The popup list reports a choice through its own receiver and function name, so it needs no
  // UIButtonMessage. Both must be set for the choice to reach the root.
  picker->accountPopup->eventReceiver = root;
  picker->accountPopup->functionName = std::string(VeloManager::ChangeUserNameMessage);
  picker->passwordInput = PasswordInput(b, VeloManager::PasswordInputChild);
  // A bare object without components; the controller gets the reference.
  picker->extraObject = b.Child(root, std::string(VeloManager::ExtraChild));
  FormButton(b, root, VeloManager::LoginButtonChild, VeloManager::OnLoginBtnMessage);
  FormButton(b, root, VeloManager::RegisterButtonChild, VeloManager::OnRegisterBtnMessage);
  FormButton(b, root, VeloManager::CloseButtonChild, VeloManager::OnCloseBtnMessage);
  FormButton(b, root, VeloManager::ForgetPasswordButtonChild, VeloManager::OnForgetPassowrdBtnMessage);
}

// Builds the account window's registration form. BuildRegister makes a like form for the main
// scene with another controller, so a change to the fields here may be needed there as well.
void BuildVeloRegister(eng::PrefabBuilder& b) {
  const auto root = b.Root("VeloRegister");
  auto form = root->AddComponent<VeloRegister>();
  form->nameInput = NameInput(b, VeloRegister::NameInputChild);
  form->passwordInput = PasswordInput(b, VeloRegister::PasswordInputChild);
  form->confirmInput = PasswordInput(b, VeloRegister::ConfirmInputChild);
  const auto agree = b.Child(root, std::string(VeloRegister::AgreeCheckboxChild));
  // The checkbox is clicked like a button and so needs a collider of its own.
  agree->AddComponent<eng::BoxCollider>();
  form->agreeCheckbox = agree->AddComponent<UICheckbox>();
  // The checkbox sends its changes itself, to the root under this name, with no UIButtonMessage in
  // between.
  form->agreeCheckbox->eventReceiver = root;
  form->agreeCheckbox->functionName = std::string(VeloRegister::OnAgreeCheckBoxMessage);
  FormButton(b, root, VeloRegister::RegisterButtonChild, VeloRegister::OnRegisterBtnMessage);
  // Kept on the form for the same reason as the login form's direct-enter button: it can be hidden
  // alone.
  form->ppHiddenObject =
      FormButton(b, root, VeloRegister::RegisterOtherButtonChild, VeloRegister::OnRegisterOtherBtnMessage);
  FormButton(b, root, VeloRegister::AgreementButtonChild, VeloRegister::OnAgreementBtnMessage);
  FormButton(b, root, VeloRegister::BackButtonChild, VeloRegister::OnBackToLoginBtnMessage);
}

// Two inputs and four buttons; the controller gets references to the inputs, while the buttons are
// tied to it by their messages alone.
void BuildVeloBind(eng::PrefabBuilder& b) {
  const auto root = b.Root("VeloBind");
  auto form = root->AddComponent<VeloBind>();
  form->nameInput = NameInput(b, VeloBind::NameInputChild);
  form->passwordInput = PasswordInput(b, VeloBind::PasswordInputChild);
  FormButton(b, root, VeloBind::LoginButtonChild, VeloBind::OnLoginBtnMessage);
  FormButton(b, root, VeloBind::RegisterButtonChild, VeloBind::OnRegisterBtnMessage);
  FormButton(b, root, VeloBind::CloseButtonChild, VeloBind::OnCloseBtnMessage);
  FormButton(b, root, VeloBind::ForgetPasswordButtonChild, VeloBind::OnForgetPassowrdBtnMessage);
}

// Fills the two references that BindAccountController tests before use: were one left unset, the
// window would still open but its login button would do nothing.
void BuildBindAccount(eng::PrefabBuilder& b) {
  const auto root = b.Root("BindAccount");
  using C = BindAccountController;
  auto window = root->AddComponent<C>();
  window->nameInput = NameInput(b, C::NameInputChild);
  window->passwordInput = PasswordInput(b, C::PasswordInputChild);
  FormButton(b, root, C::LoginButtonChild, C::OnLoginBtnMessage);
  FormButton(b, root, C::RegisterButtonChild, C::OnRegisterBtnMessage);
  FormButton(b, root, C::CancelButtonChild, C::CancelMessage);
  FormButton(b, root, C::ForgetPasswordButtonChild, C::OnForgetPassowrdBtnMessage);
}

// Has both a back-to-login and a cancel button, each with its own message, where the account
// window's form has the back button alone. It has no button for registering another way.
void BuildRegister(eng::PrefabBuilder& b) {
  const auto root = b.Root("Register");
  using C = VeloRegisterController;
  auto window = root->AddComponent<C>();
  window->nameInput = NameInput(b, C::NameInputChild);
  window->passwordInput = PasswordInput(b, C::PasswordInputChild);
  window->confirmInput = PasswordInput(b, C::ConfirmInputChild);
  const auto agree = b.Child(root, std::string(C::AgreeCheckboxChild));
  agree->AddComponent<eng::BoxCollider>();
  window->agreeCheckbox = agree->AddComponent<UICheckbox>();
  window->agreeCheckbox->eventReceiver = root;
  window->agreeCheckbox->functionName = std::string(C::OnAgreeCheckBoxMessage);
  FormButton(b, root, C::RegisterButtonChild, C::OnRegisterBtnMessage);
  FormButton(b, root, C::AgreementButtonChild, C::OnAgreementBtnMessage);
  FormButton(b, root, C::BackToLoginButtonChild, C::OnBackToLoginBtnMessage);
  FormButton(b, root, C::CancelButtonChild, C::CancelMessage);
}

void BuildBindSuccess(eng::PrefabBuilder& b) {
  const auto root = b.Root("BindSuccess");
  root->AddComponent<BindSuccessController>();
  // No reference is stored: the controller finds the label by this child name on each opening, so
  // the child must keep the name NameLabelChild.
  b.Child(root, std::string(BindSuccessController::NameLabelChild))->AddComponent<UILabel>();
  FormButton(b, root, BindSuccessController::CancelButtonChild, BindSuccessController::CancelMessage);
}

// Stores the cost label and the name input on the controller, which skips either one when it is
// not set.
void BuildChangeName(eng::PrefabBuilder& b) {
  const auto root = b.Root("ChangeName");
  using C = ChangeNameController;
  auto window = root->AddComponent<C>();
  window->costLabel = b.Child(root, std::string(C::CostLabelChild))->AddComponent<UILabel>();
  // Uses FormInput with the controller's own limit, since this is a character's name and not an
  // account name; NameInput would apply the account forms' limit.
  window->nameInput = FormInput(b, C::NameInputChild, C::kNameFieldLimit);
  FormButton(b, root, C::ChangeButtonChild, C::ChangeMessage);
  FormButton(b, root, C::RandomButtonChild, C::RandomNameMessage);
  FormButton(b, root, C::CancelButtonChild, C::CancelMessage);
}

}  // namespace

// Pairs each resource path with its builder. The paths come from three places: the splash window's
// name, the constants in AccountManager for the account windows, and the child index for the
// main-scene windows. A new window needs its builder above and a line here.
void LoginPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(SplashWindowName), BuildSplash);
  eng::Prefabs::Override(std::string(AccountManager::CurAccountUIPrefab), BuildVeloAccounts);
  eng::Prefabs::Override(std::string(AccountManager::LoginUIPrefab), BuildVeloLogin);
  eng::Prefabs::Override(std::string(AccountManager::ManageUIPrefab), BuildVeloManager);
  eng::Prefabs::Override(std::string(AccountManager::RegisterUIPrefab), BuildVeloRegister);
  eng::Prefabs::Override(std::string(AccountManager::BindUIPrefab), BuildVeloBind);
  using Index = MainUILogic::ChildIndex;
  // PathOf is given the window's index here and not a name, so the path follows the main scene's
  // own numbering of its windows. The root names inside the builders play no part in this pairing.
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::ChangeName), BuildChangeName);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::BindAccount), BuildBindAccount);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::BindSuccess), BuildBindSuccess);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::Register), BuildRegister);
}
