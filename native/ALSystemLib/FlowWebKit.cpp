/*
 * Creates, drives and tears down a single browser view. Both create calls close the previous view
 * first, then initialise the new one, attach its listener and add it to the screen. The remaining
 * calls forward to the view and tolerate its absence, so they may come before creation or after
 * closing.
 */
#include "ALSystemLib/FlowWebKit.h"

#include <iostream>

#include "ios/KeyWindow.h"

FlowWebKit::~FlowWebKit() { closeWebKit(); }

void FlowWebKit::createWebKit(float x, float y, float width, float height, int orientation, bool navBarHidden,
                              ALSystem::WebKitListener* listener) {
  closeWebKit();
  view_ = std::make_shared<WebKit>();
  view_->initWithFrame({x, y, width, height}, orientation, navBarHidden);
  view_->setWebKitDelegate(listener);
  // Only orientation 0 goes under the root view; other values attach directly to the window.
  if (orientation != ALSystem::WK_OrientationNone) {
    ios::KeyWindow::Window().AddSubview(view_);
  } else {
    ios::KeyWindow::RootView().AddSubview(view_);
  }
}

void FlowWebKit::createWebKit(float x, float y, float width, float height, ALSystem::WebKitListener* listener) {
  closeWebKit();
  view_ = std::make_shared<WebKit>();
  view_->initWithFrame({x, y, width, height}, ALSystem::WK_OrientationNone, false);
  view_->setWebKitDelegate(listener);
  ios::View& root = ios::KeyWindow::RootView();
  root.AddSubview(view_);
  root.BringSubviewToFront(*view_);
}

// The listener is detached first, so nothing the later steps set off in the view can reach it.
// Releasing the pointer last makes a second close return at once, which the destructor and both
// create calls rely on.
void FlowWebKit::closeWebKit() {
  if (!view_) return;
  view_->setWebKitDelegate(nullptr);
  view_->closeTimer();
  view_->RemoveFromSuperview();
  view_.reset();
}

void FlowWebKit::webKitOpenURL(const std::string& url) {
  if (view_) {
    view_->webViewOpenURL(url);
  } else {
    std::cout << "Webview does not open, cancel open URL: " << url << std::endl;
  }
}

void FlowWebKit::weKitStopOpenURL() {
  if (view_) {
    view_->setShouldLoadRequest(false);
  } else {
    std::cout << "Webview does not open, cancel stop open URL." << std::endl;
  }
}

void FlowWebKit::webKitEvaluatingJavaScriptFromString(const std::string& script) {
  if (view_) view_->webViewEvaluatingJavaScriptFromString(script);
}

void FlowWebKit::webKitShowNavigationBar() {
  if (view_) view_->webKitShowNavigationBar();
}

void FlowWebKit::webKitHideNavigationBar() {
  if (view_) view_->webKitHideNavigationBar();
}

void FlowWebKit::webKitSetLoadingTimeOut(int seconds) {
  if (view_) view_->setLoadingTimeOut(seconds);
}
