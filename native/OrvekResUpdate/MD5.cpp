#include "OrvekResUpdate/MD5.h"

#include <openssl/evp.h>

#include <new>

MD5::MD5() : _context(EVP_MD_CTX_new()) {
  if (!_context || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(_context), EVP_md5(), nullptr) != 1)
    throw std::bad_alloc();
}

MD5::~MD5() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_context)); }

void MD5::update(const unsigned char* input, size_t length) {
  if (_finished || !input || length == 0) return;
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(_context), input, length);
}

void MD5::update(std::ifstream& in) {
  char block[1024];
  while (in) {
    in.read(block, sizeof block);
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    update(reinterpret_cast<const unsigned char*>(block), static_cast<size_t>(n));
  }
  in.close();
}

void MD5::finalize() {
  unsigned int size = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(_context), _digest, &size);
  _finished = true;
}

std::string MD5::toString() {
  if (!_finished) finalize();
  return bytesToHexString(_digest, sizeof _digest);
}

std::string MD5::bytesToHexString(const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0f];
  }
  return text;
}
