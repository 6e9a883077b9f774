#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/Ref.h"
#include "engine/Script.h"

// Keeps the state wanted of the native web view (address to load, visibility, margins) and
// hands it over: margins at once, visibility and loads on the next frame.
class WebMediator : public eng::Script<WebMediator> {
 public:
  static constexpr const char* ObjectName = "WebMediator";

  // A message the page left to be polled: "path?name=value&name=value", values URL-unescaped.
  struct WebMediatorMessage {
    std::string path;
    std::map<std::string, std::string> args;

    // A piece without "=" is skipped; a bad percent sequence stays as written.
    static WebMediatorMessage Parse(const std::string& text);
  };

  std::string url;
  bool loadRequest = false;
  bool visibility = false;
  int leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;

  // Empty the web cache before each load.
  static bool clearCache;

  // Once per process: later calls find the object made by the first.
  static void Install();
  static eng::Ref<WebMediator> instance();

  // Before Install these only warn: there is no web view to drive.
  static void LoadUrl(const std::string& url);
  static void SetMargin(int left, int top, int right, int bottom);
  static void Show();
  static void Hide();
  // The wanted visibility (false before Install).
  static bool IsVisible();
  static void SetClearCache();
  static void SetCache();
  // None when the page has no message (or before Install).
  static std::optional<WebMediatorMessage> PollMessage();
  static void MakeTransparentWebViewBackground();

  void Update() override;

 private:
  static eng::Ref<WebMediator> Installed(const char* operation);

  static eng::Ref<WebMediator> instance_;
  // The view starts hidden.
  static bool handedVisibility_;
};
