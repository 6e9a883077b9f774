/*
 * Turns the bind window's buttons into actions: a binding request through VeloForms, two messages
 * to the root object, and the forgotten-password page. A login press takes the texts of the two
 * fields through GameBindingCheck to Submit, which gets OnLoginRet as the handler of the answer.
 * The same encodedName and encodedPassword are handed to Submit, to BindAnswered and, when the
 * window is disabled, to Forget.
 */
#include "player/login/BindAccountController.h"

#include "core/roots/MainUILogic.h"
#include "core/roots/MoskWebView.h"
#include "ngui/UIInput.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"

void BindAccountController::Messages(eng::MessageTable<BindAccountController>& t) {
  t.On(std::string(OnLoginBtnMessage), &BindAccountController::OnLoginBtn);
  t.On(std::string(OnRegisterBtnMessage), &BindAccountController::OnRegisterBtn);
  t.On(std::string(CancelMessage), &BindAccountController::Cancel);
  t.On(std::string(OnForgetPassowrdBtnMessage), &BindAccountController::OnForgetPassowrdBtn);
}

void BindAccountController::Awake() { rootObject = MainUILogic::FindRoot("BindAccountController"); }

void BindAccountController::OnEnable() {
  // Looked up again for the case that Awake got no root or the reference has emptied since.
  if (!rootObject) rootObject = MainUILogic::FindRoot("BindAccountController");
  Refresh();
}

void BindAccountController::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

void BindAccountController::Refresh() {
  if (nameInput) nameInput->SetText("");
  if (passwordInput) passwordInput->SetText("");
}

void BindAccountController::OnLoginBtn() {
  if (VeloForms::Busy() || !nameInput || !passwordInput) return;
  // The completed name goes to the check and to the request alike, so that what is sent is what
  // was checked.
  const std::string name = VeloForms::FullUserName(nameInput->text());
  const int32_t refused = VeloForms::GameBindingCheck(name, passwordInput->text());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  VeloForms::Submit(VeloForms::Request::Binding, name, passwordInput->text(), encodedName, encodedPassword,
                    VeloForms::To(this, &BindAccountController::OnLoginRet));
}

// The window stays: the bind-complete handlers switch windows.
void BindAccountController::OnLoginRet(bool ok) {
  VeloForms::BindAnswered(ok, VeloForms::Table::GameBinding, nullptr, encodedName, encodedPassword);
}

void BindAccountController::Cancel() {
  if (rootObject) rootObject->SendMessage(MainUILogic::kOnHelpWindow);
}

void BindAccountController::OnRegisterBtn() {
  if (rootObject) rootObject->SendMessage(MainUILogic::kOnRegisterController);
}

void BindAccountController::OnForgetPassowrdBtn() { MoskWebView::ShowWebView(AccountManager::forgetPasswordUrl); }
