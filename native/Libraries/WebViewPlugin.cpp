/*
 * Keeps one web view over the engine's view and lets the scripts load, place, show and poll it.
 * WebViewPluginInstall has to come first, since the other functions return early while View() is
 * empty. Messages are pulled: each poll runs a script in the page and copies its answer out.
 */
#include "Libraries/WebViewPlugin.h"

#include <memory>
#include <string>

#include "Libraries/MoskWebView.h"
#include "Libraries/NativeText.h"
#include "engine/Reset.h"
#include "ios/EngineView.h"
#include "ios/SystemLog.h"
#include "ios/URLCache.h"

namespace {

constexpr const char* kPollScript = "unityWebMediatorInstance.pollMessage()";

// The first call also registers a reset hook, once, which drops the view so that a later install
// builds a fresh one.
std::shared_ptr<webviewplugin::MoskWebView>& View() {
  static std::shared_ptr<webviewplugin::MoskWebView> view = [] {
    eng::OnReset([] { View().reset(); });
    return std::shared_ptr<webviewplugin::MoskWebView>();
  }();
  return view;
}

}  // namespace

extern "C" {

void WebViewPluginInstall() {
  // A repeated install keeps the existing view and its page.
  if (View()) return;
  ios::EngineView& root = ios::EngineView::Main();
  View() = std::make_shared<webviewplugin::MoskWebView>(root.frame);
  View()->hidden = true;
  root.AddSubview(View());
}

void WebViewPluginLoadUrl(const char* url, bool clearCache) {
  if (!View() || !url) return;
  if (clearCache) ios::URLCache::RemoveAllCachedResponses();
  View()->LoadRequest(url);
}

void WebViewPluginSetVisibility(bool visible) {
  if (View()) View()->hidden = !visible;
}

void WebViewPluginSetMargins(int left, int top, int right, int bottom) {
  if (!View()) return;
  const ios::EngineView& root = ios::EngineView::Main();
  const double s = root.contentScaleFactor;
  // Dividing by a double keeps fractions. At scale 2, margins of 20 left and right on a 320-wide
  // screen move the view 10 to the right and make it 300 wide.
  View()->frame = {root.frame.x + left / s, root.frame.y + top / s, root.screenBounds.width - (left + right) / s,
                   root.screenBounds.height - (top + bottom) / s};
}

char* WebViewPluginPollMessage() {
  if (!View()) return nullptr;
  const std::string message = View()->StringByEvaluatingJavaScript(kPollScript);
  if (message.empty()) return nullptr;
  ios::SystemLog::Write("UnityWebViewPlugin: " + message);
  return NativeText::Copy(message);
}

void WebViewPluginMakeTransparentBackground() {
  if (!View()) return;
  View()->clearBackground = true;
  View()->opaque = false;
}
}
