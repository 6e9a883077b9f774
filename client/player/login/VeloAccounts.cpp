/*
 * Shows the panel according to the manager's current account: with one, its name and buttons;
 * without one, the login form opens instead. The buttons change the manager's state or open its
 * other windows, and each refresh reads that state anew.
 */
#include "player/login/VeloAccounts.h"

#include "core/roots/UiEdits.h"
#include "ngui/UILabel.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"

void VeloAccounts::Messages(eng::MessageTable<VeloAccounts>& t) {
  t.On(std::string(AccountManager::SwitchRefreshMessage), &VeloAccounts::SwitchRefresh);
  t.On(std::string(OnLoginBtnMessage), &VeloAccounts::OnLoginBtn);
  t.On(std::string(OnLogoutBtnMessage), &VeloAccounts::OnLogoutBtn);
  t.On(std::string(OnAccountMagagerBtnMessage), &VeloAccounts::OnAccountMagagerBtn);
}

void VeloAccounts::Refresh2() {
  UiEdits::SetShown(loginButton, false);
  const auto accounts = AccountManager::get_Instance();
  const auto current = accounts->CurAccount();
  if (current) accounts->HideLoginUI();
  UiEdits::SetShown(accountGroup, static_cast<bool>(current));
  UiEdits::SetShown(accountButtons, static_cast<bool>(current));
  if (current) {
    UiEdits::SetText(nameLabel, VeloForms::DecodedName(*current));
  } else {
    accounts->ShowLoginUI();
  }
}

void VeloAccounts::OnLoginBtn() { AccountManager::get_Instance()->ShowLoginUI(); }

void VeloAccounts::OnLogoutBtn() {
  // Cleared before the refresh, which reads the current account to choose what to show.
  AccountManager::get_Instance()->SetCurAccount(nullptr);
  VeloForms::ForgetFormation();
  SwitchRefresh();
}

void VeloAccounts::OnAccountMagagerBtn() {
  // The panel hides behind the picker; when it is enabled again, OnEnable refreshes it with the
  // account then current.
  gameObject()->SetActive(false);
  AccountManager::get_Instance()->ShowAccountManageUI();
}
