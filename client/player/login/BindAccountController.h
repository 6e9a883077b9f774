/*
 * Declares the component of the bind window: the names that tie it to its prefab, the references
 * the prefab builder fills in, and the button handlers.
 */
#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

// Declared, not included: the class holds just a Ref to it. Code that calls the input's methods
// includes ngui/UIInput.h.
class UIInput;

// Main-scene window 19: binds the guest account in play to a maker account. Success runs the
// bind-complete handlers, which switch windows; the window itself stays.
class BindAccountController : public eng::Script<BindAccountController> {
 public:
  static constexpr std::string_view NameInputChild = "NameInput";
  static constexpr std::string_view PasswordInputChild = "PasswordInput";
  static constexpr std::string_view LoginButtonChild = "LoginButton";
  static constexpr std::string_view RegisterButtonChild = "RegisterButton";
  static constexpr std::string_view CancelButtonChild = "CancelButton";
  static constexpr std::string_view ForgetPasswordButtonChild = "ForgetPasswordButton";
  // Each message text serves twice, as a button's functionName in BuildBindAccount and as the
  // handler's key in Messages, so a change here keeps both in step.
  static constexpr std::string_view OnLoginBtnMessage = "OnLoginBtn";
  static constexpr std::string_view OnRegisterBtnMessage = "OnRegisterBtn";
  static constexpr std::string_view CancelMessage = "Cancel";
  static constexpr std::string_view OnForgetPassowrdBtnMessage = "OnForgetPassowrdBtn";

  static void Messages(eng::MessageTable<BindAccountController>& t);

  eng::Ref<eng::GameObject> rootObject;
  eng::Ref<UIInput> nameInput;
  eng::Ref<UIInput> passwordInput;
  // Members, so that OnLoginRet and OnDisable work on the same two strings that OnLoginBtn gave to
  // Submit.
  std::string encodedName;
  std::string encodedPassword;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();
  void OnLoginBtn();
  void OnLoginRet(bool ok);
  void Cancel();
  void OnRegisterBtn();
  void OnForgetPassowrdBtn();
};
