#include "player/login/VeloBind.h"

#include "core/BoxManager.h"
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
  if (VeloForms::Busy() || !nameInput || !passwordInput) return;
  const int32_t refused = VeloForms::CommonCheck(nameInput->text(), passwordInput->text());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  encodedName = AccountInfo::Base64Encode(VeloForms::FullUserName(nameInput->text()));
  encodedPassword = AccountInfo::Base64Encode(passwordInput->text());
  card_net::NetworkSender::Instance().BindVeloAccount(
      [self = eng::Ref<VeloBind>(this)](bool ok) {
        if (self) self->OnLoginRet(ok);
      },
      VeloForms::kBindType, encodedName, encodedPassword, VeloForms::GuestId());
  if (!VeloForms::Busy()) VeloForms::Forget(encodedName, encodedPassword);
}

void VeloBind::OnLoginRet(bool ok) {
  if (ok) {
    auto* me = Obj_MyselfPlayer::GetMe();
    if (me->loginRetCode == 0) {
      const auto accounts = AccountManager::get_Instance();
      accounts->SetCurAccount(std::make_shared<AccountInfo>(encodedName, me->accountID));
      eng::PlayerPrefs::DeleteKey(std::string(AccountPrefKeys::GuestAccountIdKey));
      gameObject()->SetActive(false);
      accounts->onBindComplete.Invoke();
      BoxManager::showMessageByID(VeloForms::kBindDonePopup);
    } else {
      VeloForms::Show(VeloForms::ResultShown(VeloForms::Table::Binding, me->loginRetCode));
    }
  }
  VeloForms::Forget(encodedName, encodedPassword);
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
