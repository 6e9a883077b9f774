#include "player/login/BindAccountController.h"

#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "core/MoskWebView.h"
#include "engine/PlayerPrefs.h"
#include "ngui/UIInput.h"
#include "player/AccountPrefKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"
#include "protocol/net/NetworkSender.h"

using Games::CharacterLogic::AccountInfo;
using Games::CharacterLogic::Obj_MyselfPlayer;

void BindAccountController::Messages(eng::MessageTable<BindAccountController>& t) {
  t.On(std::string(OnLoginBtnMessage), &BindAccountController::OnLoginBtn);
  t.On(std::string(OnRegisterBtnMessage), &BindAccountController::OnRegisterBtn);
  t.On(std::string(CancelMessage), &BindAccountController::Cancel);
  t.On(std::string(OnForgetPassowrdBtnMessage), &BindAccountController::OnForgetPassowrdBtn);
}

void BindAccountController::Awake() { rootObject = eng::GameObject::Find(MainUILogic::kRootName); }

void BindAccountController::OnEnable() {
  if (!rootObject) rootObject = eng::GameObject::Find(MainUILogic::kRootName);
  Refresh();
}

void BindAccountController::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

void BindAccountController::Refresh() {
  if (nameInput) nameInput->SetText("");
  if (passwordInput) passwordInput->SetText("");
}

void BindAccountController::OnLoginBtn() {
  if (VeloForms::Busy() || !nameInput || !passwordInput) return;
  const int32_t refused = VeloForms::GameBindingCheck(nameInput->text(), passwordInput->text());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  encodedName = AccountInfo::Base64Encode(VeloForms::FullUserName(nameInput->text()));
  encodedPassword = AccountInfo::Base64Encode(passwordInput->text());
  card_net::NetworkSender::Instance().BindVeloAccount(
      [self = eng::Ref<BindAccountController>(this)](bool ok) {
        if (self) self->OnLoginRet(ok);
      },
      VeloForms::kBindType, encodedName, encodedPassword, VeloForms::GuestId());
  if (!VeloForms::Busy()) VeloForms::Forget(encodedName, encodedPassword);
}

void BindAccountController::OnLoginRet(bool ok) {
  if (ok) {
    auto* me = Obj_MyselfPlayer::GetMe();
    if (me->loginRetCode == 0) {
      const auto accounts = AccountManager::get_Instance();
      accounts->SetCurAccount(std::make_shared<AccountInfo>(encodedName, me->accountID));
      eng::PlayerPrefs::DeleteKey(std::string(AccountPrefKeys::GuestAccountIdKey));
      accounts->onBindComplete.Invoke();
      BoxManager::showMessageByID(VeloForms::kBindDonePopup);
    } else {
      VeloForms::Show(VeloForms::ResultShown(VeloForms::Table::GameBinding, me->loginRetCode));
    }
  }
  VeloForms::Forget(encodedName, encodedPassword);
}

void BindAccountController::Cancel() {
  if (rootObject) rootObject->SendMessage(MainUILogic::kOnHelpWindow);
}

void BindAccountController::OnRegisterBtn() {
  if (rootObject) rootObject->SendMessage(MainUILogic::kOnRegisterController);
}

void BindAccountController::OnForgetPassowrdBtn() { MoskWebView::ShowWebView(AccountManager::forgetPasswordUrl); }
