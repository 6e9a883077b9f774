/*
 * Fills a popup with the saved account names, preselects one and logs in with it and a typed
 * password. Fill rebuilds the list from AccountManager, ChangeUserName records the choice, and
 * OnLoginBtn checks and submits it. The answer arrives in OnLoginRet, which needs the encoded
 * texts kept since the submit.
 */
#include "player/login/VeloManager.h"

#include "core/roots/MoskWebView.h"
#include "core/roots/UiEdits.h"
#include "ngui/UIInput.h"
#include "ngui/UIPopupList.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"

void VeloManager::Messages(eng::MessageTable<VeloManager>& t) {
  t.On(std::string(ChangeUserNameMessage), &VeloManager::ChangeUserName);
  t.On(std::string(OnLoginBtnMessage), &VeloManager::OnLoginBtn);
  t.On(std::string(OnRegisterBtnMessage), &VeloManager::OnRegisterBtn);
  t.On(std::string(OnCloseBtnMessage), &VeloManager::OnCloseBtn);
  t.On(std::string(OnForgetPassowrdBtnMessage), &VeloManager::OnForgetPassowrdBtn);
}

void VeloManager::Fill() {
  UiEdits::SetShown(extraObject, false);
  if (passwordInput) passwordInput->SetText("");
  const auto accounts = AccountManager::get_Instance();
  // Set before the popup test, so that the registration form's back button finds 3 and returns
  // here even when there is no popup.
  accounts->registerFrom = 3;
  if (!accountPopup) return;
  // Fill runs from both Start and OnEnable; without clearing, the names would be listed twice.
  accountPopup->items.clear();
  std::string newest;
  for (const auto& account : accounts->AccountList) {
    if (account->name.empty()) continue;
    const std::string name = VeloForms::DecodedName(*account);
    accountPopup->items.push_back(name);
    // The entry with listIndex 0 becomes the selection, wherever it stands. With indexes 1, 0, 2
    // all three names are listed in that order and the second is chosen. Without an index 0 the
    // earlier choice stays.
    if (account->listIndex == 0) newest = name;
  }
  if (!newest.empty()) ChangeUserName(newest);
}

void VeloManager::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

// The choice is held twice: OnLoginBtn checks the popup's selection but sends selectedName, so
// both must change together. The copy comes first because the name is then moved into the popup.
void VeloManager::ChangeUserName(std::string name) {
  selectedName = name;
  if (accountPopup) accountPopup->SetSelection(std::move(name));
}

void VeloManager::OnLoginBtn() {
  if (VeloForms::Busy() || !accountPopup || !passwordInput) return;
  const int32_t refused = VeloForms::CommonCheck(accountPopup->selection(), passwordInput->text());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  VeloForms::Submit(VeloForms::Request::Login, selectedName, passwordInput->text(), encodedName, encodedPassword,
                    VeloForms::To(this, &VeloManager::OnLoginRet));
}

void VeloManager::OnLoginRet(bool ok) {
  // Differs from VeloLogin's answer only in passing ForgetFormation instead of KeepFormation.
  VeloForms::LoginAnswered(ok, gameObject(), VeloForms::OtherAccount::ForgetFormation, encodedName, encodedPassword);
}

void VeloManager::OnRegisterBtn() {
  gameObject()->SetActive(false);
  AccountManager::get_Instance()->ShowRegisterUI();
}

void VeloManager::OnCloseBtn() {
  gameObject()->SetActive(false);
  AccountManager::get_Instance()->ShowCurAccountUI();
}

void VeloManager::OnForgetPassowrdBtn() { MoskWebView::ShowWebView(AccountManager::forgetPasswordUrl); }
