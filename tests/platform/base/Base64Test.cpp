/*
 * Checks Base64 in both directions on known pairs, then checks that the decoder returns no value
 * for malformed text instead of decoding part of it.
 */
#include <gtest/gtest.h>

#include "base/Base64.h"

namespace {

TEST(Base64Test, TheVectorsOfRfc4648SectionTenEncodeAndDecodeBack) {
  // The last pair is an addition that yields both / and +. Its length is given because the zero
  // byte would otherwise end the string.
  const std::pair<std::string, const char*> kVectors[] = {{"", ""},
                                                          {"f", "Zg=="},
                                                          {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},
                                                          {"foob", "Zm9vYg=="},
                                                          {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"},
                                                          {std::string("\xff\x00\xfe", 3), "/wD+"}};
  for (const auto& [plain, encoded] : kVectors) {
    EXPECT_EQ(base::Base64::Encode(plain), encoded) << plain;
    EXPECT_EQ(base::Base64::Decode(encoded), plain) << encoded;
  }
}

TEST(Base64Test, DecodingRefusesTextThatIsNotPaddedStandardBase64) {
  // "Zm 9" and "Zm-v" have a valid length of four, so there the character itself must be refused.
  for (const char* text : {"Zg=", "Zg", "Z===", "Zg==Zm8=", "Zm-v", "Zm9v\n", "Zm 9", "=Zm9"})
    EXPECT_FALSE(base::Base64::Decode(text).has_value()) << text;
}

}  // namespace
