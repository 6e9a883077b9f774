#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/Script.h"

// Keeps the state wanted of the native web view (address to load, visibility, margins) and
// hands it over: margins at once, visibility and loads on the next frame.
class WebMediator : public eng::Script<WebMediator> {
 public:
  static constexpr const char* ObjectName = "WebMediator";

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

  void Update() override;

 private:
  static eng::Ref<WebMediator> Installed(const char* operation);

  static eng::Ref<WebMediator> instance_;
  // The view starts hidden.
  static bool handedVisibility_;
};
