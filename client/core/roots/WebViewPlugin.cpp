/*
 * Forwards each call to the plug-in's C functions, converting between C++ strings and C text.
 */
#include "core/roots/WebViewPlugin.h"

#include <cstdlib>

#include "Libraries/WebViewPlugin.h"

void WebViewPlugin::Install() { WebViewPluginInstall(); }
void WebViewPlugin::LoadUrl(const std::string& url, bool clearCache) { WebViewPluginLoadUrl(url.c_str(), clearCache); }
void WebViewPlugin::SetVisibility(bool visible) { WebViewPluginSetVisibility(visible); }
void WebViewPlugin::SetMargins(int left, int top, int right, int bottom) {
  WebViewPluginSetMargins(left, top, right, bottom);
}

std::optional<std::string> WebViewPlugin::PollMessage() {
  char* native = WebViewPluginPollMessage();
  if (!native) return std::nullopt;
  // The text is copied before the buffer is released; the buffer is this caller's to free, once
  // for each message polled.
  std::string text(native);
  std::free(native);
  return text;
}

void WebViewPlugin::MakeTransparentBackground() { WebViewPluginMakeTransparentBackground(); }
