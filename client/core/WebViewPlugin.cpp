/*
 * Records the calls made to the web view in one shared state that the getters read back. Loads and
 * visibility changes pile up in order, while margins and current visibility keep just the latest
 * value.
 */
#include "core/WebViewPlugin.h"

#include "engine/Reset.h"

namespace {

struct State {
  int installs = 0;
  bool visible = false;
  WebViewPlugin::Margins margins;
  std::vector<WebViewPlugin::Load> loads;
  std::vector<bool> visibilityChanges;
};

// Built on first use, so it is ready even when called during static initialisation.
State& S() {
  static State state;
  return state;
}

const bool kResetRegistered = [] {
  // Replaces the whole state in place; references handed out earlier stay valid but then show the
  // emptied lists.
  eng::OnReset([] { S() = State{}; });
  return true;
}();

}  // namespace

void WebViewPlugin::Install() {
  // Only the count and the visibility change here; earlier records and margins stay.
  ++S().installs;
  S().visible = false;
}

void WebViewPlugin::LoadUrl(const std::string& url, bool clearCache) { S().loads.push_back({url, clearCache}); }

void WebViewPlugin::SetVisibility(bool visible) {
  S().visible = visible;
  S().visibilityChanges.push_back(visible);
}

void WebViewPlugin::SetMargins(int left, int top, int right, int bottom) { S().margins = {left, top, right, bottom}; }

int WebViewPlugin::installCount() { return S().installs; }
bool WebViewPlugin::visible() { return S().visible; }
const WebViewPlugin::Margins& WebViewPlugin::margins() { return S().margins; }
const std::vector<WebViewPlugin::Load>& WebViewPlugin::loads() { return S().loads; }
const std::vector<bool>& WebViewPlugin::visibilityChanges() { return S().visibilityChanges; }
