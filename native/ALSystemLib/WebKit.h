#pragma once
#include <memory>
#include <string>
#include <utility>

#include "ALSystemLib/ALSystem.h"
#include "ios/NavigationBar.h"
#include "ios/NotificationCenter.h"
#include "ios/ProgressOverlay.h"
#include "ios/RunLoop.h"
#include "ios/View.h"
#include "ios/WebView.h"

// The in-app browser's view: a web view in the given rectangle under a navigation bar with a
// cancel button, a "Loading..." overlay while a page loads and a loading time-out on the run
// loop's clock. It covers the whole root view, so touches outside the page and the bar reach
// nothing underneath. Once `shouldLoadRequest` is NO, every later navigation is refused.
// Make it with std::make_shared and call initWithFrame before anything else. Main thread only.
class WebKit : public ios::View, private ios::WebView::Delegate {
 public:
  static constexpr int kDefaultLoadingTimeOut = 50;
  static constexpr const char* kLoadingTimeOutKey = "loadingTimeOut";
  static constexpr const char* kLoadingLabel = "Loading...";
  static constexpr double kPhoneBarLimit = 32;
  static constexpr double kPadBarLimit = 48;

  WebKit() = default;
  ~WebKit() override;

  // The rectangle in points; orientation as ALSystem::WK_Orientation; hidden: the bar shows
  // only while a page loads.
  void initWithFrame(ios::Rect frame, int orientation, bool isNavBarHiden);

  // Loads the address, only when a listener is set.
  void webViewOpenURL(const std::string& url);
  void webViewEvaluatingJavaScriptFromString(const std::string& script);
  void webKitShowNavigationBar();
  void webKitHideNavigationBar();
  void closeTimer();
  void timeOut();
  void canselBtnAction();

  // The device-orientation subscription; nothing in the library makes it.
  void addObservers();
  void removeObservers();
  void deviceOrientationDidChange();
  void rotateViewToOrientation(int orientation);

  // The view's touch and draw handlers do nothing.
  void touchesBegan() {}
  void touchesEnded() {}
  void drawRect(ios::Rect) {}

  // The members, as the view holds them. Replacing the web view stops the old one calling this
  // view; it is not taken out of the view tree nor given this view as its delegate.
  const std::shared_ptr<ios::WebView>& m_webView() const { return m_webView_; }
  void setM_webView(std::shared_ptr<ios::WebView> view);
  const std::shared_ptr<ios::NavigationBar>& navBar() const { return navBar_; }
  void setNavBar(std::shared_ptr<ios::NavigationBar> bar) { navBar_ = std::move(bar); }
  const std::shared_ptr<ios::NavigationBar::Item>& canselItem() const { return canselItem_; }
  void setCanselItem(std::shared_ptr<ios::NavigationBar::Item> item) { canselItem_ = std::move(item); }
  const std::shared_ptr<ios::BarButtonItem>& canselBtn() const { return canselBtn_; }
  void setCanselBtn(std::shared_ptr<ios::BarButtonItem> button) { canselBtn_ = std::move(button); }
  const std::string& targetURL() const { return targetURL_; }
  void setTargetURL(std::string url) { targetURL_ = std::move(url); }
  const std::string& preChangeURL() const { return preChangeURL_; }
  void setPreChangeURL(std::string url) { preChangeURL_ = std::move(url); }
  ALSystem::WebKitListener* webKitDelegate() const { return webKitDelegate_; }
  void setWebKitDelegate(ALSystem::WebKitListener* listener) { webKitDelegate_ = listener; }
  bool shouldLoadRequest() const { return shouldLoadRequest_; }
  void setShouldLoadRequest(bool allowed) { shouldLoadRequest_ = allowed; }
  const std::shared_ptr<ios::ProgressOverlay>& HUD() const { return HUD_; }
  void setHUD(std::shared_ptr<ios::ProgressOverlay> overlay) { HUD_ = std::move(overlay); }
  // The running time-out, 0 when none. Setting one cancels the running one; closeTimer cancels
  // a set one like its own.
  ios::RunLoop::TimerId timer() const { return timer_; }
  void setTimer(ios::RunLoop::TimerId timer);
  int loadingTimeOut() const { return loadingTimeOut_; }
  void setLoadingTimeOut(int seconds) { loadingTimeOut_ = seconds; }
  int mOrientation() const { return mOrientation_; }
  void setMOrientation(int orientation) { mOrientation_ = orientation; }
  bool m_bIsNavBarNeedHide() const { return m_bIsNavBarNeedHide_; }
  void setM_bIsNavBarNeedHide(bool needHide) { m_bIsNavBarNeedHide_ = needHide; }
  bool m_bIsNavBarHidden() const { return m_bIsNavBarHidden_; }
  void setM_bIsNavBarHidden(bool hidden) { m_bIsNavBarHidden_ = hidden; }

 private:
  bool ShouldStartLoad(ios::WebView& view, const std::string& url, ios::WebView::NavigationType type) override;
  void DidStartLoad(ios::WebView& view) override;
  void DidFinishLoad(ios::WebView& view) override;
  void DidFailLoad(ios::WebView& view, const std::string& description) override;
  void readLoadingTimeOut();

  std::shared_ptr<ios::WebView> m_webView_;
  std::shared_ptr<ios::NavigationBar> navBar_;
  std::shared_ptr<ios::NavigationBar::Item> canselItem_;
  std::shared_ptr<ios::BarButtonItem> canselBtn_;
  std::string targetURL_;
  std::string preChangeURL_;
  ALSystem::WebKitListener* webKitDelegate_ = nullptr;
  bool shouldLoadRequest_ = true;
  std::shared_ptr<ios::ProgressOverlay> HUD_;
  // 0: no timer.
  ios::RunLoop::TimerId timer_ = 0;
  bool timerValid_ = false;
  int loadingTimeOut_ = kDefaultLoadingTimeOut;
  int mOrientation_ = 0;
  bool m_bIsNavBarNeedHide_ = false;
  bool m_bIsNavBarHidden_ = false;
  ios::NotificationCenter::Token orientationToken_ = 0;
};
