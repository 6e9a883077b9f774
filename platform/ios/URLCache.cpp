/*
 * Counts clear requests in one process-wide integer, whose first use registers the hook that
 * zeroes it.
 */
#include "ios/URLCache.h"

#include "engine/Reset.h"

namespace ios {
namespace {
int& Clears() {
  static int clears = [] {
    eng::OnReset([] { Clears() = 0; });
    return 0;
  }();
  return clears;
}
}  // namespace

void URLCache::RemoveAllCachedResponses() { ++Clears(); }
int URLCache::clearCount() { return Clears(); }

}  // namespace ios
