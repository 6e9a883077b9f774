#pragma once
#include "ALSystemLib/ALSystem.h"
#include "ios/NotificationCenter.h"

// Turns the system's battery-level and memory-warning notifications into calls of a system
// listener: a battery level below 0.2 (also -1.0, unknown) reaches onBatteryLow, every memory
// warning onMemoryWarning. Main thread only.
class ALSystemEvent {
 public:
  static constexpr float kLowBattery = 0.2f;

  ALSystemEvent() = default;
  // Unsubscribes, so no notification reaches a destroyed observer.
  ~ALSystemEvent();
  ALSystemEvent(const ALSystemEvent&) = delete;
  ALSystemEvent& operator=(const ALSystemEvent&) = delete;

  // Stores the listener (not owned), switches battery monitoring on and subscribes to both
  // notifications; a second call keeps one subscription each.
  void addSystemEventObserver(ALSystem::ALSystemListener* listener);
  // Unsubscribes from both; battery monitoring stays on.
  void removeSystemEventObserver();

  void batteryLevelDidChange();
  void applicationDidReceiveMemoryWarning();

  void setSystemEventDelegate(ALSystem::ALSystemListener* listener) { systemEventDelegate_ = listener; }
  ALSystem::ALSystemListener* systemEventDelegate() const { return systemEventDelegate_; }

 private:
  ALSystem::ALSystemListener* systemEventDelegate_ = nullptr;
  ios::NotificationCenter::Token batteryToken_ = 0;
  ios::NotificationCenter::Token memoryToken_ = 0;
};
