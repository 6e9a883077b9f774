#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ios {

// The application's scheduled local notifications, fire dates on the main run loop's clock.
// Nothing is delivered: the list is what a test reads. An engine reset empties it and makes
// the notification class available again.
class LocalNotifications {
 public:
  struct Notification {
    double fireDate = 0;
    std::string timeZone;
    bool repeatDaily = false;
    bool defaultSound = false;
    // Empty: no alert.
    std::string alertBody;
    int badgeNumber = 0;
    std::map<std::string, std::string> userInfo;
  };

  static constexpr const char* kDefaultTimeZone = "Asia/Shanghai";

  // Whether this system version has the local-notification class (a test turns it off).
  static bool& Available();
  static void Schedule(Notification notification);
  static const std::vector<Notification>& Scheduled();
  // An index past the end is ignored.
  static void Cancel(size_t index);
  static void CancelAll();
};

}  // namespace ios
