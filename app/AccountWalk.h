#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "MainRoadWalk.h"

class UIInput;

// The maker account's road on a fresh data folder: the login scene's panel and login form, a
// guest login, the more menu's bind entry (window 19), the in-game registration (21) ending on
// window 20 with the new name, a rename with its drawn name (pop-up 45), logout, the panel with
// the account and a game login with it to the same player, logout again, the saved-account
// picker with a wrong and then the right password (26, 65), the login scene's registration form
// whose web page answers through the close address into the login form, and a last game login.
// The user name and password are made up at each run; password fields are printed masked.
class AccountWalk : public MainRoadWalk {
 public:
  explicit AccountWalk(std::ostream& out);

 private:
  void LookAtLoginScene() override;
  // The steps print the windows they take, under their own names.
  void ReachMainWindow(MainUILogic&) override {}
  std::vector<Step> Steps() override;
  // Prints a main-scene window's name and labels once, when the walk first takes a step on it
  // under that name; the window, none while it is not loaded.
  eng::Ref<eng::GameObject> Heading(MainUILogic& root, const std::string& name, MainUILogic::ChildIndex index);
  // Prints an account window with its labels and fields (a password field masked).
  void PrintForm(const std::string& name, const eng::Ref<eng::GameObject>& form);
  // The window's name and its labels only.
  void PrintLabels(const std::string& name, const eng::Ref<eng::GameObject>& form);
  // Its fields, checkboxes and choice lists only.
  void PrintFields(const eng::Ref<eng::GameObject>& form);
  void Type(const eng::Ref<UIInput>& input, const std::string& text);
  // The open pop-up's text when it is the Popup row `id`; fails the walk on another one.
  bool PopupIs(int32_t id);
  // Presses a child of a window by its name.
  bool PressChild(const eng::Ref<eng::GameObject>& window, std::string_view child);
  // The player in play is the one bound at the start, under its new name.
  bool SamePlayer(MainUILogic& root);
  bool PressMore(MainUILogic& root);

  // The login scene's forms were printed at the first start.
  bool formsPrinted_ = false;
  std::string userName_;
  // With the account system's suffix, as the screens show it.
  std::string fullName_;
  std::string password_;
  std::string wrongPassword_;
  std::string webName_;
  std::string newName_;
  int64_t accountId_ = 0;
};
