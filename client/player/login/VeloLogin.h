#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "native/DeviceHelper.h"

class UIInput;

// The login form of the maker account: a user name, completed with the account system's
// suffix, and a password, sent encoded; success makes the account the current one.
class VeloLogin : public eng::Script<VeloLogin> {
 public:
  static constexpr std::string_view NameInputChild = "NameInput";
  static constexpr std::string_view PasswordInputChild = "PasswordInput";
  static constexpr std::string_view ChannelHiddenChild = "ChannelHidden";
  static constexpr std::string_view LoginButtonChild = "LoginButton";
  static constexpr std::string_view RegisterButtonChild = "RegisterButton";
  static constexpr std::string_view DirectEnterButtonChild = "DirectEnterButton";
  static constexpr std::string_view ForgetPasswordButtonChild = "ForgetPasswordButton";
  static constexpr std::string_view OnLoginBtnMessage = "OnLoginBtn";
  static constexpr std::string_view OnRegisterBtnMessage = "OnRegisterBtn";
  static constexpr std::string_view OnDirectEnterGameBtnMessage = "OnDirectEnterGameBtn";
  static constexpr std::string_view OnForgetPassowrdBtnMessage = "OnForgetPassowrdBtn";
  // The channel on which the form hides channelHiddenObject: the shop's and the purchase
  // screen's too.
  static constexpr std::string_view RestrictedChannelId = DeviceHelper::HideChannelID;

  static void Messages(eng::MessageTable<VeloLogin>& t);

  eng::Ref<UIInput> nameInput;
  eng::Ref<UIInput> passwordInput;
  std::string encodedName;
  std::string encodedPassword;
  eng::Ref<eng::GameObject> channelHiddenObject;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Refresh();
  void OnLoginBtn();
  void OnLoginRet(bool ok);
  void OnRegisterBtn();
  void OnDirectEnterGameBtn();
  void OnForgetPassowrdBtn();
  void setUserName(std::string text);
};
