/*
 * Feeds bytes or a whole file stream into one running digest and gives it as hex.
 */
#include "OrvekResUpdate/MD5.h"

void MD5::update(const unsigned char* input, size_t length) {
  if (!input || length == 0) return;
  md5_.Update(input, length);
}

void MD5::update(std::ifstream& in) {
  char block[1024];
  while (in) {
    in.read(block, sizeof block);
    // The last read falls short and sets the fail state, yet its bytes count: 2500 bytes arrive as
    // 1024, 1024 and 452.
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    update(reinterpret_cast<const unsigned char*>(block), static_cast<size_t>(n));
  }
  in.close();
}

std::string MD5::toString() { return base::Md5::Hex(md5_.Final()); }

std::string MD5::bytesToHexString(const unsigned char* bytes, size_t count) { return base::Md5::Hex(bytes, count); }
