#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ios {

// The application's notification centre: observers by notification name, called at once and
// in subscription order on the posting (main) thread. An engine reset drops every observer.
class NotificationCenter {
 public:
  static constexpr const char* kBatteryLevelChanged = "DeviceBatteryLevelDidChange";
  static constexpr const char* kMemoryWarning = "ApplicationDidReceiveMemoryWarning";
  static constexpr const char* kOrientationChanged = "DeviceOrientationDidChange";

  using Observer = std::function<void()>;
  using Token = uint64_t;

  static NotificationCenter& Default();

  Token AddObserver(const std::string& name, Observer observer);
  // An unknown token is ignored.
  void RemoveObserver(Token token);
  // Observers added or removed by an observer take effect from the next post.
  void Post(const std::string& name);
  size_t ObserverCount(const std::string& name) const;

 private:
  struct Entry {
    std::string name;
    Observer observer;
  };
  std::map<Token, Entry> observers_;
  Token next_ = 1;
};

}  // namespace ios
