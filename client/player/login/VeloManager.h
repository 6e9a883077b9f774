/*
 * Declares the picker's child names, message names and state, with the handlers that
 * VeloManager.cpp registers under those message names. Start and OnEnable share one private fill
 * step, so the list is rebuilt at each showing.
 */
#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class UIInput;
class UIPopupList;

// The saved-account picker: one of the recently used maker accounts and its password.
class VeloManager : public eng::Script<VeloManager> {
 public:
  static constexpr std::string_view AccountPopupChild = "AccountPopup";
  static constexpr std::string_view PasswordInputChild = "PasswordInput";
  static constexpr std::string_view ExtraChild = "Extra";
  static constexpr std::string_view LoginButtonChild = "LoginButton";
  static constexpr std::string_view RegisterButtonChild = "RegisterButton";
  static constexpr std::string_view CloseButtonChild = "CloseButton";
  static constexpr std::string_view ForgetPasswordButtonChild = "ForgetPasswordButton";
  // Messages registers ChangeUserName under this text, so a sender must use exactly the same one
  // to reach it.
  static constexpr std::string_view ChangeUserNameMessage = "ChangeUserName";
  static constexpr std::string_view OnLoginBtnMessage = "OnLoginBtn";
  static constexpr std::string_view OnRegisterBtnMessage = "OnRegisterBtn";
  static constexpr std::string_view OnCloseBtnMessage = "OnCloseBtn";
  static constexpr std::string_view OnForgetPassowrdBtnMessage = "OnForgetPassowrdBtn";

  static void Messages(eng::MessageTable<VeloManager>& t);

  eng::Ref<UIPopupList> accountPopup;
  eng::Ref<UIInput> passwordInput;
  // Both encoded texts are handed to Submit and again to LoginAnswered; OnDisable forgets them.
  std::string encodedName;
  std::string encodedPassword;
  // The decoded name that the login sends, written by ChangeUserName alone.
  std::string selectedName;
  // Hidden by each Fill; nothing in this class shows it again.
  eng::Ref<eng::GameObject> extraObject;

  // Fill may run twice in a row, here and from OnEnable, so it has to start from an empty list
  // each time.
  void Start() override { Fill(); }
  void OnEnable() override { Fill(); }
  void OnDisable() override;
  void ChangeUserName(std::string name);
  // The choice reaches ChangeUserName; this handler does nothing.
  void OnSelectionChange() {}
  void OnLoginBtn();
  void OnLoginRet(bool ok);
  void OnRegisterBtn();
  void OnCloseBtn();
  void OnForgetPassowrdBtn();

 private:
  void Fill();
};
