#include "ios/LocalNotifications.h"

#include "engine/Reset.h"

namespace ios {
namespace {

struct State {
  bool available = true;
  std::vector<LocalNotifications::Notification> scheduled;
};

State& Current() {
  static State state = [] {
    eng::OnReset([] { Current() = State(); });
    return State();
  }();
  return state;
}

}  // namespace

bool& LocalNotifications::Available() { return Current().available; }

void LocalNotifications::Schedule(Notification notification) { Current().scheduled.push_back(std::move(notification)); }

const std::vector<LocalNotifications::Notification>& LocalNotifications::Scheduled() { return Current().scheduled; }

void LocalNotifications::Cancel(size_t index) {
  auto& list = Current().scheduled;
  if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void LocalNotifications::CancelAll() { Current().scheduled.clear(); }

}  // namespace ios
