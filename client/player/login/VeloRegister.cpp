/*
 * Registers an account and then logs in with the same encoded texts, without asking the player
 * again. OnRegisterBtn checks and submits, OnRegisterRet sends the login and hides the form, and
 * OnLoginRet makes the account current and decides what is shown next. Hiding the form forgets the
 * encoded texts, so the name needed by the second answer travels inside that answer's callback.
 */
#include "player/login/VeloRegister.h"

#include "core/roots/MoskWebView.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "native/DeviceHelper.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIInput.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/LoginSettings.h"
#include "player/login/VeloForms.h"

using Games::CharacterLogic::AccountInfo;
using Games::CharacterLogic::Obj_MyselfPlayer;

void VeloRegister::Messages(eng::MessageTable<VeloRegister>& t) {
  t.On(std::string(OnRegisterBtnMessage), &VeloRegister::OnRegisterBtn);
  t.On(std::string(OnRegisterOtherBtnMessage), &VeloRegister::OnRegisterOtherBtn);
  t.On(std::string(OnAgreementBtnMessage), &VeloRegister::OnAgreementBtn);
  t.On(std::string(OnBackToLoginBtnMessage), &VeloRegister::OnBackToLoginBtn);
  t.On(std::string(OnAgreeCheckBoxMessage), &VeloRegister::OnAgreeCheckBox);
}

void VeloRegister::Start() {
  UiEdits::SetShown(ppHiddenObject, DeviceHelper::GetChannelID() != DeviceHelper::PPChannelID);
}

void VeloRegister::OnEnable() {
  // Each showing starts with blank fields, so no earlier password remains; any missing field is
  // skipped.
  for (const auto& input : {nameInput, passwordInput, confirmInput}) {
    if (input) input->SetText("");
  }
  // The box starts ticked at each showing, whatever the player left it at before.
  if (agreeCheckbox) agreeCheckbox->SetIsChecked(true);
}

void VeloRegister::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

void VeloRegister::OnRegisterBtn() {
  if (VeloForms::Busy() || !nameInput || !passwordInput || !confirmInput) return;
  // The suffix is added before the check, so the name checked is exactly the name submitted.
  const std::string name = VeloForms::FullUserName(nameInput->text());
  // A missing agreement box counts as not agreed.
  const int32_t refused = VeloForms::RegistrationCheck(name, passwordInput->text(), confirmInput->text(),
                                                       agreeCheckbox && agreeCheckbox->isChecked());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  VeloForms::Submit(VeloForms::Request::Registration, name, passwordInput->text(), encodedName, encodedPassword,
                    VeloForms::To(this, &VeloRegister::OnRegisterRet));
}

void VeloRegister::OnRegisterRet(bool ok) {
  // A refused registration ends here: the texts are dropped and the form stays open for another
  // try.
  if (!VeloForms::Succeeded(ok, VeloForms::Table::Registration)) {
    VeloForms::Forget(encodedName, encodedPassword);
    return;
  }
  auto* me = Obj_MyselfPlayer::GetMe();
  me->accountID = me->loginAccountId;
  // The follow-up login goes before the form hides (which forgets both texts); its reply needs
  // the name only.
  VeloForms::Send(VeloForms::Request::Login, encodedName, encodedPassword,
                  [self = eng::Ref<VeloRegister>(this), name = encodedName](bool done) {
                    // The reply may come after the form is destroyed; the reference is then empty
                    // and the answer is dropped.
                    if (!self) return;
                    // The name was forgotten when the form hid, so it is put back for OnLoginRet,
                    // which stores it in the account.
                    self->encodedName = name;
                    self->OnLoginRet(done);
                  });
  gameObject()->SetActive(false);
  VeloForms::Forget(encodedName, encodedPassword);
}

void VeloRegister::OnLoginRet(bool ok) {
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto accounts = AccountManager::get_Instance();
  if (VeloForms::Succeeded(ok, VeloForms::Table::Login)) {
    me->accountID = me->loginAccountId;
    accounts->SetCurAccount(std::make_shared<AccountInfo>(encodedName, me->loginAccountId));
    gameObject()->SetActive(false);
    // Outside the game the current-account panel follows; within it, the onBindComplete handlers
    // take over. Both run after SetCurAccount, so they find the new account in place.
    if (!accounts->IsInGame) {
      accounts->ShowCurAccountUI();
    } else {
      accounts->onBindComplete.Invoke();
    }
  } else if (ok && me->loginRetCode == -2) {
    accounts->ShowLoginUI();
  }
  // Comes last because SetCurAccount above needs the name. The form is already hidden by now, so
  // its OnDisable cannot be relied on to do this.
  VeloForms::Forget(encodedName, encodedPassword);
}

void VeloRegister::OnRegisterOtherBtn() {
  const std::string page = LoginSettings::Get(LoginSettings::RegisterUrl);
  // Without a configured address the press only logs an error, and no web view opens.
  if (page.empty()) {
    eng::Debug::LogError("no web registration page: set " + std::string(LoginSettings::RegisterUrl) + " in " +
                         std::string(LoginSettings::FileName));
    return;
  }
  MoskWebView::ShowWebView(page);
}

void VeloRegister::OnAgreementBtn() { MoskWebView::ShowWebView(AccountManager::agreementUrl); }

void VeloRegister::OnBackToLoginBtn() {
  gameObject()->SetActive(false);
  const auto accounts = AccountManager::get_Instance();
  // Read before it is overwritten: 1, set by VeloLogin, leads back to the login form, and 3, set
  // by VeloManager, to the account picker. Any other value just hides this form. The 2 stays until
  // one of those two forms is enabled again.
  const int32_t from = accounts->registerFrom;
  accounts->registerFrom = 2;
  if (from == 1) {
    accounts->ShowLoginUI();
  } else if (from == 3) {
    accounts->ShowAccountManageUI();
  }
}
