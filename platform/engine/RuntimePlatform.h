#pragma once

namespace eng {

// The platform the player runs on, numbered as the scripts test it. This build is a Linux
// player; tests and the client's device switch set the iPhone player to reach the device code.
enum class RuntimePlatform : int {
  IPhonePlayer = 8,
  LinuxPlayer = 13,
};

}  // namespace eng
