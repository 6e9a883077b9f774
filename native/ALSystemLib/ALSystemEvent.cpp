/*
 * Subscribes to battery and memory notifications and forwards them to one listener, writing a log
 * line first. The subscriptions capture this object's pointer, so the destructor drops them before
 * the object goes. A token of 0 means not subscribed, which lets removal run repeatedly.
 */
#include "ALSystemLib/ALSystemEvent.h"

#include <cstdio>

#include "ios/DeviceHardware.h"
#include "ios/SystemLog.h"

ALSystemEvent::~ALSystemEvent() {
  removeSystemEventObserver();
  systemEventDelegate_ = nullptr;
}

void ALSystemEvent::addSystemEventObserver(ALSystem::ALSystemListener* listener) {
  systemEventDelegate_ = listener;
  ios::DeviceHardware::Current().SetBatteryMonitoring(true);
  // Dropping earlier tokens first keeps a repeated call from overwriting them, which would leave
  // subscriptions that could no longer be removed.
  removeSystemEventObserver();
  auto& center = ios::NotificationCenter::Default();
  batteryToken_ =
      center.AddObserver(ios::NotificationCenter::kBatteryLevelChanged, [this] { batteryLevelDidChange(); });
  memoryToken_ =
      center.AddObserver(ios::NotificationCenter::kMemoryWarning, [this] { applicationDidReceiveMemoryWarning(); });
}

void ALSystemEvent::removeSystemEventObserver() {
  auto& center = ios::NotificationCenter::Default();
  if (batteryToken_) center.RemoveObserver(batteryToken_);
  if (memoryToken_) center.RemoveObserver(memoryToken_);
  batteryToken_ = memoryToken_ = 0;
}

void ALSystemEvent::batteryLevelDidChange() {
  const float level = ios::DeviceHardware::Current().BatteryLevel();
  // The comparison is strict: 0.19 warns, 0.2 does not.
  if (level < kLowBattery && systemEventDelegate_) {
    char line[96];
    std::snprintf(line, sizeof line, "ALSystemListener received battery warning! Remain battery level %f.", level);
    ios::SystemLog::Write(line);
    systemEventDelegate_->onBatteryLow(level);
  }
}

void ALSystemEvent::applicationDidReceiveMemoryWarning() {
  ios::SystemLog::Write("ALSystemListener received memory warning!");
  if (systemEventDelegate_) systemEventDelegate_->onMemoryWarning();
}
