#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ios {

// The BSD layer's host name and name resolution. Only "localhost" goes to the real resolver and
// a dotted IPv4 address resolves to itself; every other name is answered from a table the tests
// fill, so nothing leaves the machine.
// Default profile: host name "MyPhone", whose ".local" name resolves to 192.168.1.23, and
// nothing else. An engine reset restores it.
class HostNames {
 public:
  // None: the host name cannot be read.
  static std::optional<std::string>& HostName();
  // The IPv4 addresses of a name, in dotted form; empty when it does not resolve.
  static std::vector<std::string> Resolve(const std::string& name);
  // An empty list removes the name.
  static void SetAddresses(const std::string& name, std::vector<std::string> ipv4);
};

}  // namespace ios
