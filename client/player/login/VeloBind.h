/*
 * Declares a form that keeps two forms of the entry: the typed text in its inputs and encoded
 * copies for the request. OnLoginBtn fills the copies through VeloForms, and OnLoginRet uses them
 * when the answer comes.
 */
#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class UIInput;

// The login scene's binding form: binds the saved guest account to a maker account.
class VeloBind : public eng::Script<VeloBind> {
 public:
  static constexpr std::string_view NameInputChild = "NameInput";
  static constexpr std::string_view PasswordInputChild = "PasswordInput";
  static constexpr std::string_view LoginButtonChild = "LoginButton";
  static constexpr std::string_view RegisterButtonChild = "RegisterButton";
  static constexpr std::string_view CloseButtonChild = "CloseButton";
  static constexpr std::string_view ForgetPasswordButtonChild = "ForgetPasswordButton";
  static constexpr std::string_view OnLoginBtnMessage = "OnLoginBtn";
  static constexpr std::string_view OnRegisterBtnMessage = "OnRegisterBtn";
  static constexpr std::string_view OnCloseBtnMessage = "OnCloseBtn";
  static constexpr std::string_view OnForgetPassowrdBtnMessage = "OnForgetPassowrdBtn";

  static void Messages(eng::MessageTable<VeloBind>& t);

  eng::Ref<UIInput> nameInput;
  eng::Ref<UIInput> passwordInput;
  // The encoded name outlives the request because a successful binding stores it in the new
  // account record.
  std::string encodedName;
  std::string encodedPassword;

  void OnEnable() override;
  void OnDisable() override;
  void OnLoginBtn();
  // ok tells only that the exchange worked; the server's verdict is a separate result code.
  void OnLoginRet(bool ok);
  void OnRegisterBtn();
  void OnCloseBtn();
  void OnForgetPassowrdBtn();
};
