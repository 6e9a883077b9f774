#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class UICheckbox;
class UIInput;

// Main-scene window 21: registers a maker account from within the game and binds it to the
// guest account in play without a second press.
class VeloRegisterController : public eng::Script<VeloRegisterController> {
 public:
  static constexpr std::string_view NameInputChild = "NameInput";
  static constexpr std::string_view PasswordInputChild = "PasswordInput";
  static constexpr std::string_view ConfirmInputChild = "ConfirmInput";
  static constexpr std::string_view AgreeCheckboxChild = "AgreeCheckbox";
  static constexpr std::string_view RegisterButtonChild = "RegisterButton";
  static constexpr std::string_view AgreementButtonChild = "AgreementButton";
  static constexpr std::string_view BackToLoginButtonChild = "BackToLoginButton";
  static constexpr std::string_view CancelButtonChild = "CancelButton";
  static constexpr std::string_view OnRegisterBtnMessage = "OnRegisterBtn";
  static constexpr std::string_view OnAgreementBtnMessage = "OnAgreementBtn";
  static constexpr std::string_view OnBackToLoginBtnMessage = "OnBackToLoginBtn";
  static constexpr std::string_view CancelMessage = "Cancel";
  static constexpr std::string_view OnAgreeCheckBoxMessage = "OnAgreeCheckBox";

  static void Messages(eng::MessageTable<VeloRegisterController>& t);

  eng::Ref<eng::GameObject> rootObject;
  eng::Ref<UIInput> nameInput;
  eng::Ref<UIInput> passwordInput;
  eng::Ref<UIInput> confirmInput;
  eng::Ref<UICheckbox> agreeCheckbox;
  std::string encodedName;
  std::string encodedPassword;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();
  void OnRegisterBtn();
  void OnRegisterRet(bool ok);
  void OnLoginRet(bool ok);
  void OnAgreementBtn();
  void OnBackToLoginBtn();
  void Cancel() { OnBind(); }
  void OnBind();
  void OnBindComplete();
  // The agreement box keeps its own state, read by the check; a tap on it does nothing more.
  void OnAgreeCheckBox() {}
};
