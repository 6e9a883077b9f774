#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ios {

// The system's interface list: each interface with its IPv4 addresses (dotted text) and its
// link-level address. Wi-Fi is "en0". Default profile: "lo0" with 127.0.0.1 and no hardware
// address; "en0" with 192.168.1.23 and 02:1A:2B:3C:4D:5E. An engine reset restores it.
class NetworkInterfaces {
 public:
  static constexpr const char* kWifi = "en0";

  struct Interface {
    std::string name;
    std::vector<std::string> ipv4;
    std::optional<std::array<uint8_t, 6>> hardwareAddress;
  };

  // None: the list cannot be obtained.
  static std::optional<std::vector<Interface>>& Current();
  static std::vector<Interface> Default();
  // The interface of that name in the list, or null (also when there is no list).
  static const Interface* Find(const std::string& name);
};

}  // namespace ios
