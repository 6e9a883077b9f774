/*
 * Registers an account from a main-scene window and then binds it in a second request, using the
 * same encoded texts. OnRegisterBtn submits, OnRegisterRet sends the binding, and OnLoginRet
 * records the account and invokes onBindComplete. Leaving the window goes through the account
 * manager or through messages to rootObject, which reports either an account still to be bound or
 * a finished binding.
 */
#include "player/login/VeloRegisterController.h"

#include "core/roots/MainUILogic.h"
#include "core/roots/MoskWebView.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIInput.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"
#include "protocol/net/NetPrefKeys.h"

using Games::CharacterLogic::AccountInfo;
using Games::CharacterLogic::Obj_MyselfPlayer;

void VeloRegisterController::Messages(eng::MessageTable<VeloRegisterController>& t) {
  t.On(std::string(OnRegisterBtnMessage), &VeloRegisterController::OnRegisterBtn);
  t.On(std::string(OnAgreementBtnMessage), &VeloRegisterController::OnAgreementBtn);
  t.On(std::string(OnBackToLoginBtnMessage), &VeloRegisterController::OnBackToLoginBtn);
  t.On(std::string(CancelMessage), &VeloRegisterController::Cancel);
  t.On(std::string(OnAgreeCheckBoxMessage), &VeloRegisterController::OnAgreeCheckBox);
}

void VeloRegisterController::Awake() { rootObject = MainUILogic::FindRoot("VeloRegisterController"); }

void VeloRegisterController::OnEnable() {
  // Looks the root up again when Awake found none, since without it OnBind sends no message and
  // OnBackToLoginBtn falls through to the login form.
  if (!rootObject) rootObject = MainUILogic::FindRoot("VeloRegisterController");
  Refresh();
}

void VeloRegisterController::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

// Clears the three texts only; unlike VeloRegister's OnEnable, it leaves the agreement box as it
// was.
void VeloRegisterController::Refresh() {
  for (const auto& input : {nameInput, passwordInput, confirmInput}) {
    if (input) input->SetText("");
  }
}

void VeloRegisterController::OnRegisterBtn() {
  if (VeloForms::Busy() || !nameInput || !passwordInput || !confirmInput) return;
  // Completed once here, so the check and the request see the same full name.
  const std::string name = VeloForms::FullUserName(nameInput->text());
  // Uses a check of its own, GameRegistrationCheck, where the login scene's form uses
  // RegistrationCheck. A missing agreement box counts as not agreed.
  const int32_t refused = VeloForms::GameRegistrationCheck(name, passwordInput->text(), confirmInput->text(),
                                                           agreeCheckbox && agreeCheckbox->isChecked());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  VeloForms::Submit(VeloForms::Request::Registration, name, passwordInput->text(), encodedName, encodedPassword,
                    VeloForms::To(this, &VeloRegisterController::OnRegisterRet));
}

void VeloRegisterController::OnRegisterRet(bool ok) {
  if (VeloForms::Succeeded(ok, VeloForms::Table::GameRegistration)) {
    VeloForms::Send(VeloForms::Request::Binding, encodedName, encodedPassword,
                    VeloForms::To(this, &VeloRegisterController::OnLoginRet));
    // While the binding is in flight the texts must stay, because OnLoginRet stores encodedName in
    // the account and forgets both afterwards. If Send left nothing in flight, they are dropped
    // here instead.
    if (!VeloForms::InFlight()) VeloForms::Forget(encodedName, encodedPassword);
    return;
  }
  VeloForms::Forget(encodedName, encodedPassword);
}

void VeloRegisterController::OnLoginRet(bool ok) {
  eng::Debug::Log("Registration bind answered");
  auto* me = Obj_MyselfPlayer::GetMe();
  if (VeloForms::Succeeded(ok, VeloForms::Table::Binding)) {
    // The id is copied first: the account record and the saved preference below both read
    // accountID.
    me->accountID = me->loginAccountId;
    const auto accounts = AccountManager::get_Instance();
    accounts->SetCurAccount(std::make_shared<AccountInfo>(encodedName, me->accountID));
    // Stored as decimal text, so an id of 1234 is saved as "1234".
    eng::PlayerPrefs::SetString(card_net::NetPrefKeys::LastServerAccountIdKey, std::to_string(me->accountID));
    // A guest bound is a guest no more: a later guest gets a key of its own.
    accounts->GuestBound();
    // Invoked after SetCurAccount, because OnBindComplete reports success only when a current
    // account is set.
    accounts->onBindComplete.Invoke();
  }
  // Runs on success and failure alike, after the last use of encodedName.
  VeloForms::Forget(encodedName, encodedPassword);
  eng::Debug::Log("Registration bind handled");
}

void VeloRegisterController::OnAgreementBtn() { MoskWebView::ShowWebView(AccountManager::agreementUrl); }

void VeloRegisterController::OnBackToLoginBtn() {
  gameObject()->SetActive(false);
  const auto accounts = AccountManager::get_Instance();
  // In the game the account manager's own binding form opens; the other two branches serve the
  // cases where it has not entered the game.
  if (accounts->IsInGame) {
    accounts->ShowAccountBindUI();
  } else if (rootObject) {
    // The main scene's account manager never entered the game from the login scene: its login
    // form would stay over the game, which none of its presses closes (entering the game shows
    // the form again while no account is bound). The game's own binding window logs in there.
    rootObject->SendMessage(MainUILogic::kOnBindAccount);
  } else {
    accounts->ShowLoginUI();
  }
}

// Reached through Cancel. With a current account it reports success at once. Otherwise it asks the
// root to start binding and subscribes to onBindComplete, so that success is reported once an
// account is there.
void VeloRegisterController::OnBind() {
  const auto accounts = AccountManager::get_Instance();
  if (accounts->CurAccount()) {
    if (rootObject) rootObject->SendMessage(MainUILogic::kOnBindSuccess);
    return;
  }
  if (rootObject) rootObject->SendMessage(MainUILogic::kOnBindAccount);
  accounts->onBindComplete += {this, &VeloRegisterController::OnBindComplete};
}

void VeloRegisterController::OnBindComplete() {
  // The account is tested again because the event alone does not prove that one is set; without an
  // account or a root, nothing is sent.
  if (AccountManager::get_Instance()->CurAccount() && rootObject) rootObject->SendMessage(MainUILogic::kOnBindSuccess);
}
