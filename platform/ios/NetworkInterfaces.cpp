/*
 * Serves a replaceable interface list, set up with the default profile on first use and searched
 * by name.
 */
#include "ios/NetworkInterfaces.h"

#include "engine/Reset.h"

namespace ios {

std::vector<NetworkInterfaces::Interface> NetworkInterfaces::Default() {
  return {{"lo0", {"127.0.0.1"}, std::nullopt},
          {kWifi, {"192.168.1.23"}, std::array<uint8_t, 6>{0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}};
}

std::optional<std::vector<NetworkInterfaces::Interface>>& NetworkInterfaces::Current() {
  static std::optional<std::vector<Interface>> list = [] {
    eng::OnReset([] { Current() = Default(); });
    return Default();
  }();
  return list;
}

// The pointer leads into the current list, so changing the list or resetting the engine can
// invalidate it. With duplicate names the first entry wins.
const NetworkInterfaces::Interface* NetworkInterfaces::Find(const std::string& name) {
  if (!Current()) return nullptr;
  for (const auto& i : *Current())
    if (i.name == name) return &i;
  return nullptr;
}

}  // namespace ios
