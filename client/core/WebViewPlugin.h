#pragma once
#include <string>
#include <vector>

// The native web view as this build has it: one view over the engine's view, created hidden,
// that shows nothing and records what it was asked to load and show.
class WebViewPlugin {
 public:
  struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margins&) const = default;
  };
  struct Load {
    std::string url;
    bool clearCache = false;
  };

  static void Install();
  static void LoadUrl(const std::string& url, bool clearCache);
  static void SetVisibility(bool visible);
  static void SetMargins(int left, int top, int right, int bottom);

  static int installCount();
  static bool visible();
  static const Margins& margins();
  // Every load in the order asked, and every visibility handed over.
  static const std::vector<Load>& loads();
  static const std::vector<bool>& visibilityChanges();
};
