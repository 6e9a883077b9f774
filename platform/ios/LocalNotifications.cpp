/*
 * Keeps the scheduled notifications in the order they were added, together with the availability
 * flag, in one state that an engine reset replaces. Schedule does not consult the flag, so a
 * caller that honours it must test it first.
 */
#include "ios/LocalNotifications.h"

#include "engine/Reset.h"

namespace ios {
namespace {

struct NotificationState {
  bool available = true;
  std::vector<LocalNotifications::Notification> scheduled;
};

NotificationState& Notifications() {
  static NotificationState state = [] {
    eng::OnReset([] { Notifications() = NotificationState(); });
    return NotificationState();
  }();
  return state;
}

}  // namespace

bool& LocalNotifications::Available() { return Notifications().available; }

void LocalNotifications::Schedule(Notification notification) {
  Notifications().scheduled.push_back(std::move(notification));
}

const std::vector<LocalNotifications::Notification>& LocalNotifications::Scheduled() {
  return Notifications().scheduled;
}

void LocalNotifications::Cancel(size_t index) {
  auto& list = Notifications().scheduled;
  // Erasing shifts later entries down: after Cancel(0), the former index 1 is 0, so cancel several
  // from the highest index down.
  if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void LocalNotifications::CancelAll() { Notifications().scheduled.clear(); }

}  // namespace ios
