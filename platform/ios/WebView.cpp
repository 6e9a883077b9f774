/*
 * Records loads and scripts and relays load events to the delegate. LoadRequest and Navigate
 * differ only in the navigation type they pass to Load, and neither one triggers the start, finish
 * or fail events.
 */
#include "ios/WebView.h"

namespace ios {

bool WebView::Load(const std::string& url, NavigationType type) {
  // The delegate is asked before anything is recorded, so during this call currentUrl_ still holds
  // the previous page.
  if (delegate_ && !delegate_->ShouldStartLoad(*this, url, type)) return false;
  currentUrl_ = url;
  loads_.push_back(url);
  return true;
}

void WebView::LoadRequest(const std::string& url) { Load(url, NavigationType::Other); }

bool WebView::Navigate(const std::string& url) { return Load(url, NavigationType::LinkClicked); }

void WebView::StartLoad() {
  if (delegate_) delegate_->DidStartLoad(*this);
}

void WebView::FinishLoad() {
  if (delegate_) delegate_->DidFinishLoad(*this);
}

void WebView::FailLoad(const std::string& description) {
  if (delegate_) delegate_->DidFailLoad(*this, description);
}

std::string WebView::StringByEvaluatingJavaScript(const std::string& script) {
  // The script is recorded even when no result is queued for it.
  scripts_.push_back(script);
  if (scriptResults_.empty()) return {};
  std::string result = std::move(scriptResults_.front());
  scriptResults_.pop_front();
  return result;
}

}  // namespace ios
