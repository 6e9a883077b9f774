#pragma once
#include <cstdint>
#include <fstream>
#include <string>

// The MD5 digest of RFC 1321.
class MD5 {
 public:
  MD5();

  void update(const unsigned char* input, size_t length);
  // Reads the stream in blocks of 1024 bytes to its end, then closes it.
  void update(std::ifstream& in);
  // Finalises once; the digest as 32 lower-case hex digits.
  std::string toString();

  static std::string bytesToHexString(const unsigned char* bytes, size_t count);

 private:
  void transform(const unsigned char block[64]);
  void finalize();

  uint32_t _state[4];
  uint64_t _bitCount = 0;
  unsigned char _buffer[64] = {};
  unsigned char _digest[16] = {};
  bool _finished = false;
};
