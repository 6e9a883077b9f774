/*
 * Takes a name and password from two input fields and turns them into a login request. A press
 * runs the check first, and only an accepted pair goes to VeloForms::Submit, whose answer comes
 * back through OnLoginRet. The encoded texts live in the object between request and answer, and
 * hiding the form forgets them.
 */
#include "player/login/VeloLogin.h"

#include "core/roots/MoskWebView.h"
#include "core/roots/UiEdits.h"
#include "native/DeviceHelper.h"
#include "ngui/UIInput.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"

void VeloLogin::Messages(eng::MessageTable<VeloLogin>& t) {
  t.On(std::string(AccountManager::SetUserNameMessage), &VeloLogin::setUserName);
  t.On(std::string(OnLoginBtnMessage), &VeloLogin::OnLoginBtn);
  t.On(std::string(OnRegisterBtnMessage), &VeloLogin::OnRegisterBtn);
  t.On(std::string(OnDirectEnterGameBtnMessage), &VeloLogin::OnDirectEnterGameBtn);
  t.On(std::string(OnForgetPassowrdBtnMessage), &VeloLogin::OnForgetPassowrdBtn);
}

void VeloLogin::Start() { AccountManager::get_Instance()->registerFrom = 1; }

void VeloLogin::OnEnable() {
  // Set again at each showing, because VeloRegister::OnBackToLoginBtn reads 1 as a return to this
  // form and then overwrites it with 2.
  AccountManager::get_Instance()->registerFrom = 1;
  UiEdits::SetShown(channelHiddenObject, DeviceHelper::GetChannelID() != RestrictedChannelId);
  Refresh();
}

void VeloLogin::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

void VeloLogin::Update() {
  // While the field is selected the player may still be typing, so the suffix waits until the
  // field is left.
  if (!nameInput || nameInput->selected()) return;
  const std::string& name = nameInput->text();
  // An empty field stays empty, and a name already completed is left alone, so the suffix is added
  // once and not again at each update.
  if (name.empty() || VeloForms::IsFullUserName(name)) return;
  // A name too long to take the suffix stays as typed; the check refuses it.
  std::string full = VeloForms::FullUserName(name);
  if (nameInput->Fits(full)) nameInput->SetText(std::move(full));
}

void VeloLogin::Refresh() {
  if (nameInput) nameInput->SetText("");
  if (passwordInput) passwordInput->SetText("");
}

void VeloLogin::OnLoginBtn() {
  if (VeloForms::Busy() || !nameInput || !passwordInput) return;
  // The name is taken as it stands in the field. The registration forms call FullUserName
  // themselves, but here Update must have completed it beforehand.
  const int32_t refused = VeloForms::CommonCheck(nameInput->text(), passwordInput->text());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  VeloForms::Submit(VeloForms::Request::Login, nameInput->text(), passwordInput->text(), encodedName, encodedPassword,
                    VeloForms::To(this, &VeloLogin::OnLoginRet));
}

void VeloLogin::OnLoginRet(bool ok) {
  VeloForms::LoginAnswered(ok, gameObject(), VeloForms::OtherAccount::KeepFormation, encodedName, encodedPassword);
}

void VeloLogin::OnRegisterBtn() {
  gameObject()->SetActive(false);
  AccountManager::get_Instance()->ShowRegisterUI();
}

void VeloLogin::OnDirectEnterGameBtn() {
  gameObject()->SetActive(false);
  AccountManager::get_Instance()->ShowCurAccountUI();
}

void VeloLogin::OnForgetPassowrdBtn() { MoskWebView::ShowWebView(AccountManager::forgetPasswordUrl); }

// A name set from outside is treated like a typed one: without the suffix, it is completed by a
// later Update.
void VeloLogin::setUserName(std::string text) {
  if (nameInput) nameInput->SetText(std::move(text));
}
