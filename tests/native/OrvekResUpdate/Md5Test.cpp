/*
 * Checks MD5 against known digests, then checks that feeding the same data in pieces or from a
 * stream gives the same result as a single update.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "OrvekResUpdate/MD5.h"
#include "TestFiles.h"

namespace {

std::string Digest(const std::string& text) {
  MD5 md5;
  md5.update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return md5.toString();
}

TEST(MD5, MatchesTheReferenceVectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : vectors) EXPECT_EQ(Digest(text), digest) << '"' << text << '"';
}

TEST(MD5, PiecesAndFileBlocksGiveTheSameDigestAsOneUpdate) {
  std::string data;
  // Since 7 is odd, the values run through all 256 bytes, zero and those above 127 included.
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 7 + 3);
  MD5 pieces;
  // Pieces of 61 bytes do not line up with MD5's 64-byte blocks, so the buffered remainder keeps
  // changing. The last piece has 59 bytes, as 5000 is 81 * 61 + 59.
  for (size_t pos = 0; pos < data.size(); pos += 61) {
    size_t n = std::min<size_t>(61, data.size() - pos);
    pieces.update(reinterpret_cast<const unsigned char*>(data.data() + pos), n);
  }
  TempDir dir;
  WriteFile(dir.path() + "/f", data);
  std::ifstream in(dir.path() + "/f", std::ios::binary);
  MD5 file;
  file.update(in);
  // update is expected to close the stream it has read.
  EXPECT_FALSE(in.is_open());
  std::string whole = Digest(data);
  EXPECT_EQ(pieces.toString(), whole);
  EXPECT_EQ(file.toString(), whole);
  EXPECT_EQ(file.toString(), whole) << "a second toString must not finalise again";
}

}  // namespace
