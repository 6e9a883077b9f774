#pragma once
#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/Script.h"

namespace eng {
class GameObject;
}

// Opens and removes the web box, one at a time.
class MoskWebView : public eng::Script<MoskWebView> {
 public:
  // Same numbering as WebViewBox::WebViewType.
  enum class webViewMode : int32_t { Default = 0, Rauder = 1, PublicNotice = 2 };

  static constexpr const char* WebBoxPrefab = "WebBox";

  // The web box currently open, or nothing.
  static eng::Ref<eng::GameObject> webBox;

  static void ShowWebView(const std::string& url);
  static void ShowWebView(const std::string& url, webViewMode mode);
  static void removeWebView();
};
