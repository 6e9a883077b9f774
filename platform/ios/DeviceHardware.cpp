/*
 * Keeps the single hardware profile and announces battery changes. An engine reset overwrites the
 * profile in place, which also turns monitoring off again.
 */
#include "ios/DeviceHardware.h"

#include "engine/Reset.h"
#include "ios/NotificationCenter.h"

namespace ios {

DeviceHardware& DeviceHardware::Current() {
  static DeviceHardware current = [] {
    eng::OnReset([] { Current() = DeviceHardware(); });
    return DeviceHardware();
  }();
  return current;
}

void DeviceHardware::SetBatteryLevel(float level) {
  batteryLevel_ = level;
  // The level is stored first, so an observer reading BatteryLevel() gets the new value; with
  // monitoring off it is stored silently.
  if (batteryMonitoring_) NotificationCenter::Default().Post(NotificationCenter::kBatteryLevelChanged);
}

}  // namespace ios
