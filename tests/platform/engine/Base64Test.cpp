/*
 * Encodes texts of zero to six bytes, which covers both padded endings and the unpadded one.
 */
#include <gtest/gtest.h>

#include "engine/Base64.h"

namespace {

TEST(Base64Test, TheVectorsOfRfc4648SectionTen) {
  const std::pair<const char*, const char*> kVectors[] = {{"", ""},
                                                          {"f", "Zg=="},
                                                          {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},
                                                          {"foob", "Zm9vYg=="},
                                                          {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : kVectors) EXPECT_EQ(eng::Base64::Encode(plain), encoded) << plain;
  // The length is given because the literal holds a zero byte. The bits regroup into 63, 48, 3 and
  // 62, reaching both symbols beyond letters and digits.
  EXPECT_EQ(eng::Base64::Encode(std::string("\xff\x00\xfe", 3)), "/wD+");
}

}  // namespace
