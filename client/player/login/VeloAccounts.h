#pragma once
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class UILabel;

// The login scene's current-account panel: the maker account in use with its logout and
// picker buttons, or, without one, the login form opened over the splash.
class VeloAccounts : public eng::Script<VeloAccounts> {
 public:
  static constexpr std::string_view NameLabelChild = "NameLabel";
  static constexpr std::string_view AccountGroupChild = "AccountGroup";
  static constexpr std::string_view AccountButtonsChild = "AccountButtons";
  static constexpr std::string_view LoginButtonChild = "LoginButton";
  static constexpr std::string_view LogoutButtonChild = "LogoutButton";
  static constexpr std::string_view ManagerButtonChild = "ManagerButton";
  static constexpr std::string_view OnLoginBtnMessage = "OnLoginBtn";
  static constexpr std::string_view OnLogoutBtnMessage = "OnLogoutBtn";
  static constexpr std::string_view OnAccountMagagerBtnMessage = "OnAccountMagagerBtn";

  static void Messages(eng::MessageTable<VeloAccounts>& t);

  eng::Ref<UILabel> nameLabel;
  eng::Ref<eng::GameObject> accountButtons;
  eng::Ref<eng::GameObject> loginButton;
  eng::Ref<eng::GameObject> accountGroup;

  void Start() override { SwitchRefresh(); }
  void OnEnable() override { SwitchRefresh(); }
  void ShowCurAccount() { SwitchRefresh(); }
  void SwitchRefresh() { Refresh2(); }
  // The older refresh, which no step calls; the panel has one refresh.
  void Refresh() { Refresh2(); }
  void Refresh2();
  void OnLoginBtn();
  void OnLogoutBtn();
  void OnAccountMagagerBtn();
};
