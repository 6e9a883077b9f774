#include "ios/LocationManager.h"

#include <algorithm>
#include <vector>

#include "engine/Reset.h"
#include "ios/RunLoop.h"

namespace ios {
namespace {

struct State {
  std::vector<LocationManager*> live;
  std::optional<LocationManager::Location> last;
};

State& Current() {
  static State state = [] {
    eng::OnReset([] { Current().last.reset(); });
    return State();
  }();
  return state;
}

}  // namespace

LocationManager::LocationManager(Delegate* delegate) : delegate_(delegate) { Current().live.push_back(this); }

LocationManager::~LocationManager() {
  auto& live = Current().live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void LocationManager::StartUpdatingLocation() { updating_ = true; }
void LocationManager::StopUpdatingLocation() { updating_ = false; }

std::optional<LocationManager::Location> LocationManager::location() const { return Current().last; }

void LocationManager::DeliverLocation(const Location& location) {
  std::optional<Location> previous = Current().last;
  Current().last = location;
  // Managers are looked up when the turn comes, so one destroyed or stopped meanwhile hears
  // nothing.
  RunLoop::Main().Post([location, previous] {
    const std::vector<LocationManager*> live = Current().live;
    for (LocationManager* manager : live) {
      auto& now = Current().live;
      if (std::find(now.begin(), now.end(), manager) == now.end()) continue;
      if (manager->updating_ && manager->delegate_) manager->delegate_->DidUpdateToLocation(location, previous);
    }
  });
}

void LocationManager::DeliverError(const std::string& description) {
  RunLoop::Main().Post([description] {
    const std::vector<LocationManager*> live = Current().live;
    for (LocationManager* manager : live) {
      auto& now = Current().live;
      if (std::find(now.begin(), now.end(), manager) == now.end()) continue;
      if (manager->updating_ && manager->delegate_) manager->delegate_->DidFailWithError(description);
    }
  });
}

size_t LocationManager::LiveCount() { return Current().live.size(); }

size_t LocationManager::UpdatingCount() {
  const auto& live = Current().live;
  return static_cast<size_t>(std::count_if(live.begin(), live.end(), [](auto* m) { return m->updating(); }));
}

}  // namespace ios
