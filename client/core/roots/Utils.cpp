/*
 * Sends tips to the debug log, and turns an empty hardware address into an error log and no value.
 */
#include "core/roots/Utils.h"

#include "core/roots/GameManager.h"
#include "engine/Debug.h"

void Utils::ShowTip(std::string_view text) { eng::Debug::Log(text); }

std::optional<std::string> Utils::TestMacAddress() {
  std::string address = GameManager::getMacAddress();
  if (address.empty()) {
    eng::Debug::LogError("No network interface with a hardware address");
    return std::nullopt;
  }
  return address;
}
