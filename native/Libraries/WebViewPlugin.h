#pragma once

// The web view plug-in's C functions, bound by name from the scripts (WebMediator). The view is
// created once by WebViewPluginInstall; before that the other functions do nothing (the poll
// answers null). All on the main thread.
extern "C" {
// One web view with the engine view's frame, hidden, added to the engine view.
void WebViewPluginInstall();
// Empties the shared URL cache first when clearCache is set.
void WebViewPluginLoadUrl(const char* url, bool clearCache);
void WebViewPluginSetVisibility(bool visible);
// Pixels, divided by the engine view's content scale factor.
void WebViewPluginSetMargins(int left, int top, int right, int bottom);
// The page's message as a malloc'd copy the caller frees, or null when there is none.
char* WebViewPluginPollMessage();
void WebViewPluginMakeTransparentBackground();
}
