/*
 * Checks how text becomes an int32 or a float, and which exception a bad text raises.
 * FormatException stands for text that does not have the form of a number, OverflowException for a
 * well-formed number outside the type's range.
 */
#include "core/TextConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(TextConvertTest, ParsesInt32WithSignAndSurroundingWhiteSpace) {
  const std::pair<std::string, int32_t> cases[] = {
      {"0", 0},
      {"42", 42},
      {"-1", -1},
      {"+7", 7},
      {" 12\r", 12},
      {"\t\n 5 \v\f", 5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextConvert::ParseInt32(text), value) << text;
}

TEST(TextConvertTest, RejectsTextThatIsNotAnInt32) {
  for (const char* text : {"", " ", "\r", "-", "+", "1 2", "12a", "0x10", "1.0", "Id", "--1", "+-1", "1e3"}) {
    EXPECT_THROW(TextConvert::ParseInt32(text), TextConvert::FormatException) << '"' << text << '"';
  }
  // The first two are one step past either limit; the third would not fit 64 bits either.
  for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999"}) {
    EXPECT_THROW(TextConvert::ParseInt32(text), TextConvert::OverflowException) << text;
  }
}

TEST(TextConvertTest, ParsesSingleInDecimalNotation) {
  // A value too small for a float becomes 0 without an exception, and a zero stays 0 however large
  // its exponent.
  const std::pair<std::string, float> cases[] = {
      {"0.25", 0.25f},  {" -1.5\r", -1.5f}, {"+3", 3.0f},    {".5", 0.5f},    {"5.", 5.0f},
      {"1e3", 1000.0f}, {"2.5E-1", 0.25f},  {"1e-60", 0.0f}, {"0e999", 0.0f},
  };
  for (const auto& [text, value] : cases) EXPECT_FLOAT_EQ(TextConvert::ParseSingle(text), value) << text;
}

TEST(TextConvertTest, RejectsTextThatIsNotASingle) {
  for (const char* text : {"", " ", ".", "-", "1e", "1e+", "e5", "inf", "NaN", "1,5", "0x1p3", "1.2.3", "1 e3"}) {
    EXPECT_THROW(TextConvert::ParseSingle(text), TextConvert::FormatException) << '"' << text << '"';
  }
  // The largest float is about 3.4e38. The last exponent does not even fit an int32, yet it must
  // count as overflow, not as bad form.
  for (const char* text : {"1e39", "-3.5e38", "1e99999999999"}) {
    EXPECT_THROW(TextConvert::ParseSingle(text), TextConvert::OverflowException) << text;
  }
}

}  // namespace
