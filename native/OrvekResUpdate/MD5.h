#pragma once
#include <cstdint>
#include <fstream>
#include <string>

#include "base/Md5.h"

// The MD5 digest of RFC 1321 as the updater uses it: a front of base::Md5, the one place the tree
// computes it.
class MD5 {
 public:
  void update(const unsigned char* input, size_t length);
  // Reads the stream in blocks of 1024 bytes to its end, then closes it.
  void update(std::ifstream& in);
  // Finalises once; the digest as 32 lower-case hex digits.
  std::string toString();

  static std::string bytesToHexString(const unsigned char* bytes, size_t count);

 private:
  base::Md5 md5_;
};
