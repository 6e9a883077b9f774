#pragma once
#include <deque>
#include <string>
#include <vector>

#include "ios/Rect.h"
#include "ios/View.h"

namespace ios {

// A web view that draws nothing and records what it is asked. Every load, whether asked by
// code (LoadRequest) or fired by the page (Navigate), first asks the delegate; a refused load
// changes nothing. Script results are set by the test and handed out in order.
class WebView : public View {
 public:
  enum class NavigationType { LinkClicked, Other };

  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual bool ShouldStartLoad(WebView& view, const std::string& url, NavigationType type) = 0;
    // The page's load cycle, as the test drives it.
    virtual void DidStartLoad(WebView&) {}
    virtual void DidFinishLoad(WebView&) {}
    virtual void DidFailLoad(WebView&, const std::string& /*description*/) {}
  };

  explicit WebView(Rect frame) : View(frame) {}

  bool scalesPageToFit = false;
  bool allowsInlineMediaPlayback = false;
  // Grows with its parent in width and height.
  bool flexibleSize = false;

  // Not owned; none lets every load through.
  void SetDelegate(Delegate* delegate) { delegate_ = delegate; }

  void LoadRequest(const std::string& url);
  // The next result the test set, or empty when none is left.
  std::string StringByEvaluatingJavaScript(const std::string& script);
  void StopLoading() { ++stopLoadingCount_; }

  // Test side.
  // A navigation the page starts (a link); answers whether it was loaded.
  bool Navigate(const std::string& url);
  void QueueScriptResult(std::string result) { scriptResults_.push_back(std::move(result)); }
  // Tell the delegate that a load started, finished or failed.
  void StartLoad();
  void FinishLoad();
  void FailLoad(const std::string& description);
  int stopLoadingCount() const { return stopLoadingCount_; }
  // The page shown: the last load let through (empty before the first).
  const std::string& currentUrl() const { return currentUrl_; }
  // Every load let through, in order.
  const std::vector<std::string>& loads() const { return loads_; }
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

 private:
  bool Load(const std::string& url, NavigationType type);

  Delegate* delegate_ = nullptr;
  std::string currentUrl_;
  std::vector<std::string> loads_;
  std::vector<std::string> scripts_;
  std::deque<std::string> scriptResults_;
  int stopLoadingCount_ = 0;
};

}  // namespace ios
