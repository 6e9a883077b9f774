#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ios {

// The system's reachability answers, per address asked about. An address without an entry has
// no flags (the system could not tell). Default profile: the zero address "0.0.0.0" and the
// link-local network "169.254.0.0" are Reachable (over Wi-Fi), and so is the loopback address
// "127.0.0.1", whatever the other entries say; nothing else has an entry. An engine reset
// restores it and drops the watches.
//
// A watch on an address runs its callback on a run-loop turn after each SetFlags of that
// address (also when the flags stay the same), with the flags then current.
class Reachability {
 public:
  enum Flag : uint32_t {
    Reachable = 1u << 0,
    ConnectionRequired = 1u << 1,
    // Over the mobile network.
    IsWWAN = 1u << 2,
  };
  static constexpr const char* kZeroAddress = "0.0.0.0";
  static constexpr const char* kLinkLocalAddress = "169.254.0.0";
  static constexpr const char* kLoopbackAddress = "127.0.0.1";
  using Callback = std::function<void(std::optional<uint32_t> flags)>;

  static std::optional<uint32_t> FlagsFor(const std::string& address);
  // None removes the entry.
  static void SetFlags(const std::string& address, std::optional<uint32_t> flags);
  // One watch per address; a new one replaces the old.
  static void Watch(const std::string& address, Callback callback);
  static void Unwatch(const std::string& address);
  static bool Watched(const std::string& address);
};

}  // namespace ios
