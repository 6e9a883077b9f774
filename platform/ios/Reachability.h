#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ios {

// The system's reachability answers, per address asked about. An address without an entry has
// no flags (the system could not tell). Default profile: the zero address "0.0.0.0" is
// Reachable (over Wi-Fi); nothing else has an entry. An engine reset restores it.
class Reachability {
 public:
  enum Flag : uint32_t {
    Reachable = 1u << 0,
    ConnectionRequired = 1u << 1,
    // Over the mobile network.
    IsWWAN = 1u << 2,
  };
  static constexpr const char* kZeroAddress = "0.0.0.0";

  static std::optional<uint32_t> FlagsFor(const std::string& address);
  // None removes the entry.
  static void SetFlags(const std::string& address, std::optional<uint32_t> flags);
};

}  // namespace ios
