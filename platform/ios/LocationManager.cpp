/*
 * Tracks the live managers in a shared list that their constructors and destructors maintain, and
 * fans test-fed positions and errors out to them through the main run loop. The last known
 * location is stored at once, while delegates hear of it only when the posted task runs.
 */
#include "ios/LocationManager.h"

#include <algorithm>
#include <vector>

#include "engine/Reset.h"
#include "ios/RunLoop.h"

namespace ios {
namespace {

struct LocationState {
  std::vector<LocationManager*> live;
  std::optional<LocationManager::Location> last;
};

LocationState& Locations() {
  static LocationState state = [] {
    // The live list is left alone, since the managers still exist and remove themselves when
    // destroyed.
    eng::OnReset([] { Locations().last.reset(); });
    return LocationState();
  }();
  return state;
}

}  // namespace

LocationManager::LocationManager(Delegate* delegate) : delegate_(delegate) { Locations().live.push_back(this); }

LocationManager::~LocationManager() {
  auto& live = Locations().live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void LocationManager::StartUpdatingLocation() { updating_ = true; }
void LocationManager::StopUpdatingLocation() { updating_ = false; }

std::optional<LocationManager::Location> LocationManager::location() const { return Locations().last; }

void LocationManager::DeliverLocation(const Location& location) {
  // Taken before the overwrite and captured by the task: if A and then B are delivered before the
  // loop turns, the delegates get A with no previous location, then B with A.
  std::optional<Location> previous = Locations().last;
  Locations().last = location;
  // Managers are looked up when the turn comes, so one destroyed or stopped meanwhile hears
  // nothing.
  RunLoop::Main().Post([location, previous] {
    // A copy, because a delegate may create or destroy managers during the loop, which would
    // invalidate iterators into the live list.
    const std::vector<LocationManager*> live = Locations().live;
    for (LocationManager* manager : live) {
      auto& now = Locations().live;
      // This check must come before the pointer is used, as an earlier delegate call may have
      // destroyed the manager.
      if (std::find(now.begin(), now.end(), manager) == now.end()) continue;
      if (manager->updating_ && manager->delegate_) manager->delegate_->DidUpdateToLocation(location, previous);
    }
  });
}

void LocationManager::DeliverError(const std::string& description) {
  // An error leaves the last known location as it was, so location() still returns the earlier
  // position.
  RunLoop::Main().Post([description] {
    const std::vector<LocationManager*> live = Locations().live;
    for (LocationManager* manager : live) {
      auto& now = Locations().live;
      if (std::find(now.begin(), now.end(), manager) == now.end()) continue;
      if (manager->updating_ && manager->delegate_) manager->delegate_->DidFailWithError(description);
    }
  });
}

size_t LocationManager::LiveCount() { return Locations().live.size(); }

size_t LocationManager::UpdatingCount() {
  const auto& live = Locations().live;
  return static_cast<size_t>(std::count_if(live.begin(), live.end(), [](auto* m) { return m->updating(); }));
}

}  // namespace ios
