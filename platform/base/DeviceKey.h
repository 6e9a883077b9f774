#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The key a device makes for its guest account before the first login and sends with every
// login of it: the proof that it is the device the guest was made for, so that a login sent
// again after a kill finds the same guest and no other device can enter it by its id. The client
// makes it; the game server checks its form and keeps only a hash of it.
class DeviceKey {
 public:
  // 16 random bytes as lower-case hexadecimal digits.
  static constexpr size_t kDigits = 32;

  // A fresh key from the system's random source; empty when the system gives no random bytes.
  [[nodiscard]] static std::string Make();
  // Any number of random bytes from the same source, as lower-case hexadecimal digits; empty
  // when the system gives none.
  [[nodiscard]] static std::string RandomHex(size_t bytes);
  // kDigits lower-case hexadecimal digits, as Make gives them.
  static bool IsWellFormed(std::string_view key);
};

}  // namespace base
