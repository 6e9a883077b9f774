#pragma once
#include <memory>
#include <string>

#include "ALSystemLib/ALSystem.h"
#include "ALSystemLib/WebKit.h"

// Owns at most one browser view and puts it on screen: on the key window when it turns
// itself (orientation 1 to 4), else on the root view. Every operation without a view does
// nothing or writes its line. Main thread only.
class FlowWebKit {
 public:
  FlowWebKit() = default;
  virtual ~FlowWebKit();
  FlowWebKit(const FlowWebKit&) = delete;
  FlowWebKit& operator=(const FlowWebKit&) = delete;

  void createWebKit(float x, float y, float width, float height, int orientation, bool navBarHidden,
                    ALSystem::WebKitListener* listener);
  // Orientation 0, the bar shown, on the root view in front.
  void createWebKit(float x, float y, float width, float height, ALSystem::WebKitListener* listener);
  void closeWebKit();
  void webKitOpenURL(const std::string& url);
  void weKitStopOpenURL();
  void webKitEvaluatingJavaScriptFromString(const std::string& script);
  void webKitShowNavigationBar();
  void webKitHideNavigationBar();
  // Applies from the next page load on.
  void webKitSetLoadingTimeOut(int seconds);

  // Null while closed.
  WebKit* view() const { return view_.get(); }

 private:
  std::shared_ptr<WebKit> view_;
};
