#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// The MD5 digest (RFC 1321) over libcrypto: the one place the tree computes it, for the client,
// the updater and the game server alike. Feed any number of pieces, then take the digest once.
class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Update(const void* bytes, size_t length);
  // Ends the computation; later calls give the same digest.
  Digest Final();

  static Digest Of(std::string_view bytes);
  // 32 lower-case hexadecimal digits.
  static std::string Hex(const Digest& digest);
  // Lower-case hexadecimal digits of any bytes.
  static std::string Hex(const uint8_t* bytes, size_t count);

 private:
  void* context_;
  Digest digest_{};
  bool finished_ = false;
};

}  // namespace base
