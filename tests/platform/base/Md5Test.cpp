/*
 * Hashes known texts in one call and again byte by byte, and expects the same lower-case hex from
 * both ways.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Md5.h"

namespace {

TEST(Md5Test, TheVectorsOfRfc1321InOneOrManyPieces) {
  const std::pair<const char*, const char*> kVectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, hex] : kVectors) {
    EXPECT_EQ(base::Md5::Hex(base::Md5::Of(text)), hex) << text;
    base::Md5 pieces;
    const std::string s = text;
    // The 80-digit text passes MD5's 64-byte block, so a full block and a remainder both build up
    // across calls; the empty text makes no Update call.
    for (char c : s) pieces.Update(&c, 1);
    EXPECT_EQ(base::Md5::Hex(pieces.Final()), hex);
    EXPECT_EQ(base::Md5::Hex(pieces.Final()), hex);  // finalised once
  }
}

}  // namespace
