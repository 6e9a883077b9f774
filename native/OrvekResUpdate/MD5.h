#pragma once
#include <cstdint>
#include <fstream>
#include <string>

// The MD5 digest of RFC 1321, computed by libcrypto like every MD5 in the tree.
class MD5 {
 public:
  MD5();
  ~MD5();
  MD5(const MD5&) = delete;
  MD5& operator=(const MD5&) = delete;

  void update(const unsigned char* input, size_t length);
  // Reads the stream in blocks of 1024 bytes to its end, then closes it.
  void update(std::ifstream& in);
  // Finalises once; the digest as 32 lower-case hex digits.
  std::string toString();

  static std::string bytesToHexString(const unsigned char* bytes, size_t count);

 private:
  void finalize();

  void* _context;
  unsigned char _digest[16] = {};
  bool _finished = false;
};
