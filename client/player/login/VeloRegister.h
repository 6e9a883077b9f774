#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class UICheckbox;
class UIInput;

// The registration form of the login scene: a new maker account, logged in at once; from
// within the game the bind-complete handlers run instead of the panel showing.
class VeloRegister : public eng::Script<VeloRegister> {
 public:
  static constexpr std::string_view NameInputChild = "NameInput";
  static constexpr std::string_view PasswordInputChild = "PasswordInput";
  static constexpr std::string_view ConfirmInputChild = "ConfirmInput";
  static constexpr std::string_view AgreeCheckboxChild = "AgreeCheckbox";
  static constexpr std::string_view PpHiddenChild = "PpHidden";
  static constexpr std::string_view RegisterButtonChild = "RegisterButton";
  static constexpr std::string_view RegisterOtherButtonChild = "RegisterOtherButton";
  static constexpr std::string_view AgreementButtonChild = "AgreementButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view OnRegisterBtnMessage = "OnRegisterBtn";
  static constexpr std::string_view OnRegisterOtherBtnMessage = "OnRegisterOtherBtn";
  static constexpr std::string_view OnAgreementBtnMessage = "OnAgreementBtn";
  static constexpr std::string_view OnBackToLoginBtnMessage = "OnBackToLoginBtn";
  static constexpr std::string_view OnAgreeCheckBoxMessage = "OnAgreeCheckBox";

  static void Messages(eng::MessageTable<VeloRegister>& t);

  eng::Ref<UIInput> nameInput;
  eng::Ref<UIInput> passwordInput;
  eng::Ref<UIInput> confirmInput;
  eng::Ref<UICheckbox> agreeCheckbox;
  eng::Ref<eng::GameObject> ppHiddenObject;
  std::string encodedName;
  std::string encodedPassword;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRegisterBtn();
  void OnRegisterRet(bool ok);
  void OnLoginRet(bool ok);
  void OnRegisterOtherBtn();
  void OnAgreementBtn();
  void OnBackToLoginBtn();
  // The agreement box keeps its own state, read by the check; a tap on it does nothing more.
  void OnAgreeCheckBox() {}
};
