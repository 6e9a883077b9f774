#pragma once
#include <string>

#include "ios/WebView.h"

namespace webviewplugin {

// The plug-in's web view, its own delegate. It watches for the account site's registration
// page closing itself: a load of the close address (the account site + kClosePath) is always
// refused, and its answer (the text after the prefix) goes to the scripts' AccountManager only
// while the page shown came from the account site's scheme, host and port, so no other page
// can forge a registration.
class MoskWebView : public ios::WebView, private ios::WebView::Delegate {
 public:
  static constexpr const char* kClosePath = "/webregister/closeView?";
  static constexpr const char* kAccountManagerObject = "AccountManager";
  static constexpr const char* kRegistrationFinishedMethod = "otherRegFinish";

  explicit MoskWebView(ios::Rect frame);

  // Same scheme, host and port (default ports filled in); false when either is no address.
  static bool SameOrigin(const std::string& a, const std::string& b);

 private:
  bool ShouldStartLoad(ios::WebView& view, const std::string& url, ios::WebView::NavigationType type) override;
};

}  // namespace webviewplugin
