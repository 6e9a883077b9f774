/*
 * Computes MD5 through a libcrypto context that each object owns, and writes bytes as hexadecimal
 * text. Pieces go in first, then the digest is taken, which ends the input.
 */
#include "base/Md5.h"

#include <openssl/evp.h>

#include <new>

namespace base {

Md5::Md5() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_md5(), nullptr) != 1)
    throw std::bad_alloc();
}

Md5::~Md5() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Md5::Update(const void* bytes, size_t length) {
  // Once the digest is taken, further input is ignored. The length test keeps an empty view's
  // pointer, which may be null, out of libcrypto.
  if (!finished_ && length > 0) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes, length);
}

Md5::Digest Md5::Final() {
  if (!finished_) {
    unsigned int size = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest_.data(), &size);
    finished_ = true;
  }
  return digest_;
}

Md5::Digest Md5::Of(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.Final();
}

std::string Md5::Hex(const Digest& digest) { return Hex(digest.data(), digest.size()); }

std::string Md5::Hex(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // The high half comes first, so 0x3f gives "3f".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xf];
  }
  return out;
}

}  // namespace base
