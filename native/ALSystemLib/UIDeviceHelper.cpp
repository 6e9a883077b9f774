/*
 * Answers questions about the device's network by combining interface data, host name lookups and
 * reachability flags. The flags for the link-local network live in one process-wide state that
 * pingReachabilityInternal refreshes and the availability tests then read. Host checks ask for
 * flags of their own and leave that state alone. The two identifiers are MD5 digests built on the
 * hardware address.
 */
#include "ALSystemLib/UIDeviceHelper.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "base/Md5.h"
#include "ios/AppFolders.h"
#include "ios/HostNames.h"
#include "ios/NetworkInterfaces.h"
#include "ios/Reachability.h"
#include "ios/SystemLog.h"

namespace {

constexpr const char* kNoFlags = "Error. Could not recover network reachability flags";
constexpr const char* kResolverError = "resolv";
// The formatter's text for a missing object.
constexpr const char* kNullText = "(null)";

// The last flags read for the link-local network.
struct ReachabilityState {
  std::optional<uint32_t> connectionFlags;
};

ReachabilityState& State() {
  static ReachabilityState state;
  return state;
}

std::optional<std::string> FirstAddressOf(const std::string& name) {
  const auto addresses = ios::HostNames::Resolve(name);
  if (addresses.empty()) {
    std::cerr << kResolverError << std::endl;
    return std::nullopt;
  }
  // With several addresses for a name, the first one listed wins.
  return addresses.front();
}

}  // namespace

void UIDeviceHelper::pingReachabilityInternal() {
  State().connectionFlags = ios::Reachability::FlagsFor(ios::Reachability::kLinkLocalAddress);
  if (!State().connectionFlags) std::cout << kNoFlags << std::endl;
}

bool UIDeviceHelper::networkAvailable() {
  pingReachabilityInternal();
  // Flags that could not be read count as 0, so the network is reported as unavailable. A network
  // that is reachable but still needs a connection set up is unavailable too.
  const uint32_t flags = State().connectionFlags.value_or(0);
  return (flags & ios::Reachability::Reachable) && !(flags & ios::Reachability::ConnectionRequired);
}

bool UIDeviceHelper::activeWWAN() {
  // networkAvailable() must stay on the left: it refreshes the flags that the right side reads.
  return networkAvailable() && (State().connectionFlags.value_or(0) & ios::Reachability::IsWWAN);
}

// Judged by an address on the Wi-Fi interface alone; the reachability flags play no part.
bool UIDeviceHelper::activeWLAN() { return localWiFiIPAddress().has_value(); }

bool UIDeviceHelper::scheduleReachabilityWatcher(ReachabilityWatcher* watcher) {
  if (!watcher) {
    ios::SystemLog::Write("Watcher must conform to ReachabilityWatcher protocol. Cannot continue.");
    return false;
  }
  pingReachabilityInternal();
  // The lambda keeps the raw pointer, so the watcher must outlive the watch. It drops the flags it
  // is given, and the watcher asks for the state again.
  ios::Reachability::Watch(ios::Reachability::kLinkLocalAddress,
                           [watcher](std::optional<uint32_t>) { watcher->reachabilityChanged(); });
  return true;
}

void UIDeviceHelper::unscheduleReachabilityWatcher() {
  if (!ios::Reachability::Watched(ios::Reachability::kLinkLocalAddress)) {
    ios::SystemLog::Write("Error: Could not unschedule reachability");
  } else {
    ios::Reachability::Unwatch(ios::Reachability::kLinkLocalAddress);
    ios::SystemLog::Write("Unscheduled reachability");
  }
  // The cached flags are cleared even when nothing was being watched.
  State() = ReachabilityState();
}

std::optional<std::string> UIDeviceHelper::localWiFiIPAddress() {
  const auto& list = ios::NetworkInterfaces::Current();
  if (!list) return std::nullopt;
  for (const auto& interface : *list) {
    // Only the Wi-Fi interface counts, and its 127.x addresses are skipped, so an interface with
    // no other IPv4 address gives none.
    if (interface.name != ios::NetworkInterfaces::kWifi) continue;
    for (const auto& address : interface.ipv4)
      if (address.rfind("127.", 0) != 0) return address;
  }
  return std::nullopt;
}

std::optional<std::string> UIDeviceHelper::hostname() {
  const auto& name = ios::HostNames::HostName();
  // 255 bytes hold 254 characters and the terminator, so a longer name is cut before ".local" is
  // added.
  if (!name) return std::nullopt;
  // The name is read into a 255-byte buffer.
  return name->substr(0, 254) + ".local";
}

std::optional<std::string> UIDeviceHelper::localIPAddress() {
  const auto name = hostname();
  if (!name) return std::nullopt;
  return FirstAddressOf(*name);
}

std::optional<std::string> UIDeviceHelper::getIPAddressForHost(const std::string& host) { return FirstAddressOf(host); }

bool UIDeviceHelper::checkHostAvailable(const std::string& host) {
  const auto text = FirstAddressOf(host);
  if (!text) return false;
  sockaddr_in address{};
  // FlagsFor takes the text, not this structure; the conversion serves only to reject text that is
  // not an IPv4 address.
  if (!addressFromString(text, &address)) {
    std::cout << "Error recovering sockaddr address from " << *text << std::endl;
    return false;
  }
  const auto flags = ios::Reachability::FlagsFor(*text);
  if (!flags) {
    std::cout << kNoFlags << std::endl;
    return false;
  }
  // Only the Reachable bit decides. Unlike networkAvailable(), a host that still needs a
  // connection set up passes.
  return (*flags & ios::Reachability::Reachable) != 0;
}

bool UIDeviceHelper::addressFromString(const std::optional<std::string>& text, sockaddr_in* address) {
  if (!text || text->empty() || !address) return false;
  *address = sockaddr_in{};
  address->sin_family = AF_INET;
  // inet_pton gives 1 only for a valid dotted address, so host names are refused. The port stays
  // 0.
  return inet_pton(AF_INET, text->c_str(), &address->sin_addr) == 1;
}

std::optional<std::string> UIDeviceHelper::stringFromAddress(const sockaddr* address) {
  if (!address || address->sa_family != AF_INET) return std::nullopt;
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return std::nullopt;
  return std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
}

std::optional<std::string> UIDeviceHelper::macaddress() {
  const auto* wifi = ios::NetworkInterfaces::Find(ios::NetworkInterfaces::kWifi);
  if (!wifi) {
    std::cout << "Error: if_nametoindex error" << std::endl;
    return std::nullopt;
  }
  if (!wifi->hardwareAddress) {
    std::cout << "Error: sysctl, take 1" << std::endl;
    return std::nullopt;
  }
  const auto& b = *wifi->hardwareAddress;
  // Six pairs of digits, five colons and the terminator: 12 + 5 + 1 = 18.
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return std::string(text);
}

std::string UIDeviceHelper::uniqueGlobalDeviceIdentifier() {
  // Without a hardware address the digest is that of "(null)", hence the same value on every such
  // device.
  return base::Md5::Hex(base::Md5::Of(macaddress().value_or(kNullText)));
}

// The bundle identifier is appended before hashing, so the result differs from the global
// identifier.
std::string UIDeviceHelper::uniqueDeviceIdentifier() {
  const std::string id =
      base::Md5::Hex(base::Md5::Of(macaddress().value_or(kNullText) + ios::AppFolders::kBundleIdentifier));
  ios::SystemLog::Write(id);
  return id;
}
