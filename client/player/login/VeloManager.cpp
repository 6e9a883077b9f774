#include "player/login/VeloManager.h"

#include "core/BoxManager.h"
#include "core/MoskWebView.h"
#include "core/UiEdits.h"
#include "ngui/UIInput.h"
#include "ngui/UIPopupList.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"
#include "protocol/net/NetworkSender.h"

using Games::CharacterLogic::AccountInfo;
using Games::CharacterLogic::Obj_MyselfPlayer;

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
  accounts->registerFrom = 3;
  if (!accountPopup) return;
  accountPopup->items.clear();
  std::string newest;
  for (const auto& account : accounts->AccountList) {
    if (account->name.empty()) continue;
    const std::string name = VeloForms::DecodedName(*account);
    accountPopup->items.push_back(name);
    if (account->listIndex == 0) newest = name;
  }
  if (!newest.empty()) ChangeUserName(newest);
}

void VeloManager::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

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
  encodedName = AccountInfo::Base64Encode(selectedName);
  encodedPassword = AccountInfo::Base64Encode(passwordInput->text());
  card_net::NetworkSender::Instance().VeloLogin(
      [self = eng::Ref<VeloManager>(this)](bool ok) {
        if (self) self->OnLoginRet(ok);
      },
      VeloForms::kLoginType, encodedName, encodedPassword, VeloForms::GuestId());
  if (!VeloForms::Busy()) VeloForms::Forget(encodedName, encodedPassword);
}

void VeloManager::OnLoginRet(bool ok) {
  if (ok) {
    auto* me = Obj_MyselfPlayer::GetMe();
    const int32_t code = me->loginRetCode;
    if (code == 0) {
      me->accountID = me->loginAccountId;
      const auto accounts = AccountManager::get_Instance();
      auto record = std::make_shared<AccountInfo>(encodedName, me->loginAccountId);
      if (!accounts->CurAccount() || accounts->CurAccount()->name != record->name) {
        VeloForms::ForgetFormation();
      }
      accounts->SetCurAccount(std::move(record));
      gameObject()->SetActive(false);
      accounts->ShowCurAccountUI();
      BoxManager::showMessageByID(VeloForms::kLoginDonePopup);
    } else {
      VeloForms::Show(VeloForms::ResultShown(VeloForms::Table::Login, code));
    }
  }
  VeloForms::Forget(encodedName, encodedPassword);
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
