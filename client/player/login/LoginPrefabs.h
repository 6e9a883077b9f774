#pragma once
#include <string_view>

// The login scene's splash window (the server choice, the login button and the progress bar)
// and its account windows.
class LoginPrefabs {
 public:
  static constexpr std::string_view SplashWindowName = "Splash";
  static constexpr std::string_view VersionLabelChild = "VersionLabel";
  static constexpr std::string_view LoginPanelChild = "LoginPanel";
  static constexpr std::string_view LoginButtonChild = "LoginButton";
  static constexpr std::string_view ProgressSliderChild = "ProgressSlider";
  static constexpr std::string_view ProgressForegroundChild = "Foreground";
  static constexpr std::string_view ProgressLabelChild = "ProgressLabel";
  static constexpr std::string_view ProgressIconChild = "ProgressIcon";
  static constexpr float kProgressBarWidth = 400.0f;

  // Puts the splash window in place of the login scene's window 0, the account windows at
  // AccountManager's prefab paths, and the main scene's renaming, binding and registration
  // windows (18 to 21) in place of their placeholders.
  static void Register();
};
