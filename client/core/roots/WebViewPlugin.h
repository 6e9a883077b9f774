#pragma once
#include <optional>
#include <string>

// The scripts' declarations of the web view plug-in's C functions; all on the main thread.
class WebViewPlugin {
 public:
  static void Install();
  static void LoadUrl(const std::string& url, bool clearCache);
  static void SetVisibility(bool visible);
  static void SetMargins(int left, int top, int right, int bottom);
  // The page's message, or none.
  static std::optional<std::string> PollMessage();
  static void MakeTransparentBackground();
};
