#include "player/login/VeloLogin.h"

#include "core/BoxManager.h"
#include "core/MoskWebView.h"
#include "core/UiEdits.h"
#include "native/DeviceHelper.h"
#include "ngui/UIInput.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "player/login/AccountNameSuffix.h"
#include "player/login/VeloForms.h"
#include "protocol/net/NetworkSender.h"

using Games::CharacterLogic::AccountInfo;
using Games::CharacterLogic::Obj_MyselfPlayer;

void VeloLogin::Messages(eng::MessageTable<VeloLogin>& t) {
  t.On(std::string(AccountManager::SetUserNameMessage), &VeloLogin::setUserName);
  t.On(std::string(OnLoginBtnMessage), &VeloLogin::OnLoginBtn);
  t.On(std::string(OnRegisterBtnMessage), &VeloLogin::OnRegisterBtn);
  t.On(std::string(OnDirectEnterGameBtnMessage), &VeloLogin::OnDirectEnterGameBtn);
  t.On(std::string(OnForgetPassowrdBtnMessage), &VeloLogin::OnForgetPassowrdBtn);
}

void VeloLogin::Start() { AccountManager::get_Instance()->registerFrom = 1; }

void VeloLogin::OnEnable() {
  AccountManager::get_Instance()->registerFrom = 1;
  UiEdits::SetShown(channelHiddenObject, DeviceHelper::GetChannelID() != RestrictedChannelId);
  Refresh();
}

void VeloLogin::OnDisable() { VeloForms::Forget(encodedName, encodedPassword); }

void VeloLogin::Update() {
  if (!nameInput || nameInput->selected()) return;
  const std::string& name = nameInput->text();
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
  const int32_t refused = VeloForms::CommonCheck(nameInput->text(), passwordInput->text());
  if (refused != VeloForms::kNothing) {
    VeloForms::Show(refused);
    return;
  }
  encodedName = AccountInfo::Base64Encode(nameInput->text());
  encodedPassword = AccountInfo::Base64Encode(passwordInput->text());
  card_net::NetworkSender::Instance().VeloLogin(
      [self = eng::Ref<VeloLogin>(this)](bool ok) {
        if (self) self->OnLoginRet(ok);
      },
      VeloForms::kLoginType, encodedName, encodedPassword, VeloForms::GuestId());
  if (!VeloForms::Busy()) VeloForms::Forget(encodedName, encodedPassword);
}

void VeloLogin::OnLoginRet(bool ok) {
  if (ok) {
    auto* me = Obj_MyselfPlayer::GetMe();
    const int32_t code = me->loginRetCode;
    if (code == 0) {
      me->accountID = me->loginAccountId;
      const auto accounts = AccountManager::get_Instance();
      accounts->SetCurAccount(std::make_shared<AccountInfo>(encodedName, me->loginAccountId));
      gameObject()->SetActive(false);
      accounts->ShowCurAccountUI();
      BoxManager::showMessageByID(VeloForms::kLoginDonePopup);
    } else {
      VeloForms::Show(VeloForms::ResultShown(VeloForms::Table::Login, code));
    }
  }
  VeloForms::Forget(encodedName, encodedPassword);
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

void VeloLogin::setUserName(std::string text) {
  if (nameInput) nameInput->SetText(std::move(text));
}
