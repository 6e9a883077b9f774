#pragma once

namespace ios {

// The shared URL cache. Nothing is cached in this build; clearing it is recorded.
class URLCache {
 public:
  static void RemoveAllCachedResponses();
  // Clears since the last engine reset.
  static int clearCount();
};

}  // namespace ios
