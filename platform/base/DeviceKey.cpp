/*
 * Makes random keys with OpenSSL's generator and checks a key's length and digits.
 */
#include "base/DeviceKey.h"

#include <openssl/rand.h>

#include <vector>

#include "base/Md5.h"

namespace base {

std::string DeviceKey::Make() { return RandomHex(kDigits / 2); }

std::string DeviceKey::RandomHex(size_t bytes) {
  std::vector<uint8_t> random(bytes);
  // RAND_bytes returns 1 on success; otherwise the result is empty, which IsWellFormed refuses by
  // its length.
  if (bytes == 0 || RAND_bytes(random.data(), static_cast<int>(bytes)) != 1) return {};
  return Md5::Hex(random.data(), random.size());
}

bool DeviceKey::IsWellFormed(std::string_view key) {
  if (key.size() != kDigits) return false;
  for (const char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace base
