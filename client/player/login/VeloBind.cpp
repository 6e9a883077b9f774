/*
 * Takes a guest's binding from the typed fields to the server's answer. A press checks the full
 * name and the password, Submit encodes and sends them, and OnLoginRet hands the answer to the
 * shared binding code, which needs the encoded name kept here until then.
 */
#include "player/login/VeloBind.h"

#include "core/roots/MoskWebView.h"
#include "ngui/UIInput.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"

void VeloBind::Messages(eng::MessageTable<VeloBind>& t) {
  t.On(std::string(OnLoginBtnMessage), &VeloBind::OnLoginBtn);
  t.On(std::string(OnRegisterBtnMessage), &VeloBind::OnRegisterBtn);
  t.On(std::string(OnCloseBtnMessage), &VeloBind::OnCloseBtn);
  t.On(std::string(OnForgetPassowrdBtnMessage), &VeloBind::OnForgetPassowrdBtn);
}

void VeloBind::OnEnable() {
  if (nameInput) nameInput->SetText("");
  if (passwordInput) passwordInput->SetText("");
}

void VeloBind::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

void VeloBind::OnLoginBtn() {
  // Busy is asked first because a new Submit would overwrite the encoded texts that the pending
  // answer still uses.
  if (VeloForms::Busy() || !nameInput || !passwordInput) return;
  // The check sees the name as it is sent, suffix included, so the length rule applies to the full
  // name.
  const std::string name = VeloForms::FullUserName(nameInput->text());
  const int32_t refused = VeloForms::CommonCheck(name, passwordInput->text());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  VeloForms::Submit(VeloForms::Request::Binding, name, passwordInput->text(), encodedName, encodedPassword,
                    VeloForms::To(this, &VeloBind::OnLoginRet));
}

void VeloBind::OnLoginRet(bool ok) {
  VeloForms::BindAnswered(ok, VeloForms::Table::Binding, gameObject(), encodedName, encodedPassword);
}

void VeloBind::OnRegisterBtn() {
  gameObject()->SetActive(false);
  AccountManager::get_Instance()->ShowRegisterUI();
}

void VeloBind::OnCloseBtn() {
  gameObject()->SetActive(false);
  AccountManager::get_Instance()->DestroyAllUI();
}

void VeloBind::OnForgetPassowrdBtn() { MoskWebView::ShowWebView(AccountManager::forgetPasswordUrl); }
