#pragma once
#include <cstdint>
#include <string>

namespace ios {

// The phone's hardware as the kernel and the device class tell it. Current() starts as the
// default profile and goes back to it on an engine reset; tests change any field.
//
// Default profile: machine "iPhone5,2", a phone, screen 320 x 568 points at scale 2, 1 GiB of
// physical and 800 MiB of user memory, held in portrait, battery at 0.8 with monitoring off.
struct DeviceHardware {
  enum class Idiom { Phone, Pad };

  std::string machine = "iPhone5,2";
  Idiom idiom = Idiom::Phone;
  float screenWidth = 320;
  float screenHeight = 568;
  float screenScale = 2;
  uint64_t physicalMemory = 1024ull * 1024 * 1024;
  uint64_t userMemory = 800ull * 1024 * 1024;
  // How the device is held: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right,
  // 5 face up, 6 face down; a change is posted as kOrientationChanged by whoever turns it.
  int orientation = 1;

  static DeviceHardware& Current();

  // The level 0.0 to 1.0; -1.0 while monitoring is off.
  float BatteryLevel() const { return batteryMonitoring_ ? batteryLevel_ : -1.0f; }
  bool batteryMonitoring() const { return batteryMonitoring_; }
  void SetBatteryMonitoring(bool on) { batteryMonitoring_ = on; }
  // The battery's real level (-1.0: unknown); while monitoring is on the change is posted as
  // kBatteryLevelChanged.
  void SetBatteryLevel(float level);

 private:
  float batteryLevel_ = 0.8f;
  bool batteryMonitoring_ = false;
};

}  // namespace ios
