/*
 * Shows web pages in a view with a navigation bar, a cancel button, a loading overlay and a load
 * time limit. initWithFrame builds the parts and must run before the other calls, since they use
 * the web view and the bar unchecked. The web view's callbacks then drive overlay, timer and bar,
 * and pass each event on to webKitDelegate_. One timer covers the current load: a start arms it,
 * and finish, failure, cancel or time-out clears it. Orientation changes are followed only after
 * addObservers.
 */
#include "ALSystemLib/WebKit.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "ALSystemLib/ALSystemConfig.h"
#include "ios/DeviceHardware.h"
#include "ios/KeyWindow.h"
#include "ios/SystemLog.h"

namespace {

// Device orientations in which the browser does not turn.
bool isPortraitOrFlat(int deviceOrientation) {
  return deviceOrientation == 1 || deviceOrientation == 2 || deviceOrientation == 5 || deviceOrientation == 6;
}

}  // namespace

// The listener goes first so that nothing below can reach it. The web view holds a plain pointer
// to this object and may be kept alive by others, so it must be detached.
WebKit::~WebKit() {
  ios::SystemLog::Write("Close a webKit!");
  webKitDelegate_ = nullptr;
  removeObservers();
  closeTimer();
  if (m_webView_) m_webView_->SetDelegate(nullptr);
}

void WebKit::initWithFrame(ios::Rect rect, int orientation, bool isNavBarHiden) {
  const ios::Rect root = ios::KeyWindow::RootView().frame;
  // The root's sides are swapped: a root of 768 by 1024 gives a frame 1024 wide and 768 high.
  frame = {0, 0, root.height, root.width};
  clearBackground = true;
  ios::SystemLog::Write("Creat a webKit!");

  targetURL_.clear();
  preChangeURL_.clear();
  shouldLoadRequest_ = true;
  webKitDelegate_ = nullptr;
  mOrientation_ = orientation;
  m_bIsNavBarNeedHide_ = isNavBarHiden;
  m_bIsNavBarHidden_ = false;

  // The object must already be owned by a shared_ptr, or weak stays empty and the button does
  // nothing. A strong capture would form a cycle, as this object owns the button.
  std::weak_ptr<View> weak = weak_from_this();
  canselBtn_ = std::make_shared<ios::BarButtonItem>(ios::BarButtonItem::kCancel, [weak] {
    if (auto self = weak.lock()) static_cast<WebKit&>(*self).canselBtnAction();
  });
  canselItem_ = std::make_shared<ios::NavigationBar::Item>();
  canselItem_->leftBarButtonItem = canselBtn_;

  const double limit =
      ios::DeviceHardware::Current().idiom == ios::DeviceHardware::Idiom::Pad ? kPadBarLimit : kPhoneBarLimit;
  // A tenth of the rectangle's height, capped by device: a height of 300 gives 30 unless the limit
  // is lower.
  const double bar = std::min(rect.height * 0.1, limit);
  navBar_ = std::make_shared<ios::NavigationBar>(ios::Rect{rect.x, rect.y, rect.width, bar});
  navBar_->barStyle = ios::NavigationBar::kDefault;
  navBar_->items = {canselItem_};

  ios::Rect page = rect;
  // With a bar of 30, a rectangle 300 high leaves a page of 270 starting 30 lower. When the bar is
  // to be hidden, the page takes the whole rectangle and shares its top strip with the bar.
  if (!isNavBarHiden) {
    const double b = navBar_->frame.height;
    page = {rect.x, rect.y + b, rect.width, rect.height - b};
  }
  m_webView_ = std::make_shared<ios::WebView>(page);
  m_webView_->opaque = true;
  m_webView_->SetDelegate(this);
  m_webView_->scalesPageToFit = true;
  m_webView_->flexibleSize = true;
  m_webView_->allowsInlineMediaPlayback = true;

  AddSubview(m_webView_);
  AddSubview(navBar_);

  HUD_ = std::make_shared<ios::ProgressOverlay>(ios::Rect{0, 0, page.width, page.height}, kLoadingLabel);
  m_webView_->AddSubview(HUD_);
  HUD_->Hide(false);

  readLoadingTimeOut();
}

void WebKit::readLoadingTimeOut() {
  // Set first, so a missing file or key leaves the default in place.
  loadingTimeOut_ = kDefaultLoadingTimeOut;
  auto config = ALSystemConfig::Read();
  if (!config) {
    ios::SystemLog::Write("Cannot Find  ALSystemConfig.plist, loadingTimeOut will be set to 50");
  } else if (auto it = config->find(kLoadingTimeOutKey); it == config->end()) {
    ios::SystemLog::Write("Cannot find value for loadingTimeOut, loadingTimeOut will be set to 50");
  } else if (const long long* seconds = std::get_if<long long>(&it->second)) {
    loadingTimeOut_ = static_cast<int>(*seconds);
  } else {
    // A text value is read as its leading number, as an integer reading of text does.
    loadingTimeOut_ = std::atoi(std::get<std::string>(it->second).c_str());
  }
  ios::SystemLog::Write("loadingTimeOut = " + std::to_string(loadingTimeOut_));
}

void WebKit::webViewOpenURL(const std::string& url) {
  targetURL_ = url;
  // Without a listener the URL is only remembered and nothing loads; setting the listener later
  // does not start it.
  if (webKitDelegate_) m_webView_->LoadRequest(url);
}

void WebKit::webViewEvaluatingJavaScriptFromString(const std::string& script) {
  m_webView_->StringByEvaluatingJavaScript(script);
}

void WebKit::webKitShowNavigationBar() {
  if (!navBar_->hidden) return;
  navBar_->hidden = false;
  m_bIsNavBarHidden_ = false;
  SetNeedsDisplay();
}

void WebKit::webKitHideNavigationBar() {
  if (navBar_->hidden) return;
  navBar_->hidden = true;
  m_bIsNavBarHidden_ = true;
  SetNeedsDisplay();
}

void WebKit::setM_webView(std::shared_ptr<ios::WebView> view) {
  // The replaced view must stop calling this object, while setting the same view again keeps its
  // delegate. A new view gets no delegate here.
  if (m_webView_ && m_webView_ != view) m_webView_->SetDelegate(nullptr);
  m_webView_ = std::move(view);
}

void WebKit::setTimer(ios::RunLoop::TimerId timer) {
  closeTimer();
  timer_ = timer;
  timerValid_ = timer != 0;
}

void WebKit::closeTimer() {
  if (!timer_) return;
  // A timer that has already fired is marked invalid, so only its id is dropped and no cancel is
  // sent.
  if (timerValid_) ios::RunLoop::Main().CancelTimer(timer_);
  timer_ = 0;
  timerValid_ = false;
}

bool WebKit::ShouldStartLoad(ios::WebView&, const std::string& url, ios::WebView::NavigationType) {
  ios::SystemLog::Write("WebKit will open URL: " + url);
  // Following a link from A to B reports (A, B). After webViewOpenURL the target is already the
  // requested URL, so that navigation reports the same URL twice.
  preChangeURL_ = targetURL_;
  targetURL_ = url;
  if (webKitDelegate_) webKitDelegate_->onWebKitWillOpenURL(preChangeURL_, targetURL_);
  // Read after the callback: a listener may refuse this very navigation.
  return shouldLoadRequest_;
}

void WebKit::DidStartLoad(ios::WebView&) {
  HUD_->Show(false);
  // Another start during a load restarts the clock instead of leaving two timers running.
  closeTimer();
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = ios::RunLoop::Main().ScheduleTimer(loadingTimeOut_, [weak] {
    if (auto self = weak.lock()) {
      auto& kit = static_cast<WebKit&>(*self);
      // Cleared before timeOut(), whose closeTimer() would otherwise cancel the timer now firing.
      kit.timerValid_ = false;
      kit.timeOut();
    }
  });
  timerValid_ = true;
  // A bar meant to be hidden comes back while a page loads, which brings the cancel button with
  // it; DidFinishLoad hides it again. A bar hidden by hand without that setting stays hidden.
  if (m_bIsNavBarNeedHide_ && m_bIsNavBarHidden_) webKitShowNavigationBar();
  if (webKitDelegate_) webKitDelegate_->onWebKitDidStartLoad();
}

void WebKit::DidFinishLoad(ios::WebView&) {
  HUD_->Hide(false);
  closeTimer();
  if (m_bIsNavBarNeedHide_ && !m_bIsNavBarHidden_) webKitHideNavigationBar();
  if (webKitDelegate_) webKitDelegate_->onWebKitDidFinishLoad();
}

// The bar is not hidden here, so the cancel button stays available after a failed load.
void WebKit::DidFailLoad(ios::WebView&, const std::string& description) {
  HUD_->Hide(false);
  closeTimer();
  if (webKitDelegate_) webKitDelegate_->onWebKitDidFailLoad(description);
}

void WebKit::timeOut() {
  m_webView_->StopLoading();
  HUD_->Hide(false);
  closeTimer();
  ios::SystemLog::Write("WebKit loading time out! " + std::to_string(loadingTimeOut_) + " seconds");
  if (webKitDelegate_) webKitDelegate_->onWebKitTimeOut();
}

// Neither stops the load nor removes the view; that is left to the listener.
void WebKit::canselBtnAction() {
  closeTimer();
  if (webKitDelegate_) webKitDelegate_->onWebKitCancel();
}

void WebKit::addObservers() {
  // Repeated calls therefore leave one registration, not several.
  removeObservers();
  std::weak_ptr<View> weak = weak_from_this();
  orientationToken_ =
      ios::NotificationCenter::Default().AddObserver(ios::NotificationCenter::kOrientationChanged, [weak] {
        if (auto self = weak.lock()) static_cast<WebKit&>(*self).deviceOrientationDidChange();
      });
}

void WebKit::removeObservers() {
  if (orientationToken_) ios::NotificationCenter::Default().RemoveObserver(orientationToken_);
  orientationToken_ = 0;
}

void WebKit::deviceOrientationDidChange() { rotateViewToOrientation(mOrientation_); }

void WebKit::rotateViewToOrientation(int target) {
  const int status = ios::KeyWindow::StatusBarOrientation();
  // A target of 0 means no wanted orientation, so the view never turns.
  if (target == 0 || isPortraitOrFlat(ios::DeviceHardware::Current().orientation) || status == target) return;
  constexpr double kQuarter = std::numbers::pi / 2;
  double angle = 0;
  if (status == ios::KeyWindow::kLandscapeLeft && target == ios::KeyWindow::kPortrait) {
    angle = kQuarter;
  } else if (status == ios::KeyWindow::kLandscapeLeft && target == ios::KeyWindow::kPortraitUpsideDown) {
    angle = -kQuarter;
  } else if (status == ios::KeyWindow::kLandscapeLeft && target == ios::KeyWindow::kLandscapeRight) {
    // Between the two landscapes there is no turn; the view only plays the growing animation.
    angle = 0;
  } else if (status == ios::KeyWindow::kLandscapeRight && target == ios::KeyWindow::kPortrait) {
    angle = -kQuarter;
  } else if (status == ios::KeyWindow::kLandscapeRight && target == ios::KeyWindow::kPortraitUpsideDown) {
    angle = kQuarter;
  } else if (status == ios::KeyWindow::kLandscapeRight && target == ios::KeyWindow::kLandscapeLeft) {
    angle = 0;
  } else {
    // Reached when the status bar is not in landscape, among other unlisted pairs: nothing moves.
    return;
  }
  if (target == ios::KeyWindow::kPortrait) {
    const ios::DeviceHardware& device = ios::DeviceHardware::Current();
    // Centres the landscape frame on the portrait screen: 1024 by 768 on 768 by 1024 gives x =
    // -128 and y = 128, so a negative origin is expected.
    frame.x = (device.screenWidth - frame.width) / 2;
    frame.y = (device.screenHeight - frame.height) / 2;
  }
  constexpr double kStartScale = 0.001;
  constexpr double kTurnSeconds = 0.2;
  // Starts at the final angle and almost no size, so the animation changes the scale alone.
  transform = {angle, kStartScale};
  AnimateTransform({angle, 1}, kTurnSeconds);
}
