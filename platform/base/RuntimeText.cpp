/*
 * Reads integers and floats from text by a fixed grammar and reports failures as two exceptions,
 * one for bad form and one for a value out of range. Both parsers skip outer white space, check
 * the characters themselves, and quote the untrimmed input in their errors. The float parser
 * leaves the conversion to std::from_chars and tracks the number's size beside it.
 */
#include "base/RuntimeText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace base {

namespace {

constexpr size_t kQuotedLimit = 64;

std::string Quoted(std::string_view text) {
  // Keeps an error line short: a text of 65 bytes shows its first 64 and then three dots.
  std::string out = "'";
  out.append(text.substr(0, kQuotedLimit));
  if (text.size() > kQuotedLimit) out.append("...");
  out.push_back('\'');
  return out;
}

[[noreturn]] void ThrowFormat(std::string_view text) {
  throw RuntimeText::FormatException("Input string was not in a correct format: " + Quoted(text));
}

[[noreturn]] void ThrowOverflow(std::string_view text, const char* type) {
  throw RuntimeText::OverflowException(std::string("Value was either too large or too small for ") + type + ": " +
                                       Quoted(text));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool RuntimeText::IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view RuntimeText::Trim(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view RuntimeText::WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

int32_t RuntimeText::ParseInt32(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && IsWhiteSpace(*p)) ++p;
  while (end > p && IsWhiteSpace(end[-1])) --end;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end) ThrowFormat(text);
  uint64_t value = 0;
  for (; p < end; ++p) {
    // Unsigned subtraction wraps for characters below '0', so the single test against 9 catches
    // both sides.
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9) ThrowFormat(text);
    // Past the range already: keep checking that the rest are digits, stop growing.
    if (value <= UINT64_C(1) << 40) value = value * 10 + digit;
  }
  // The negative side reaches one further: "-2147483648" is read, while "2147483648" overflows.
  const uint64_t limit = negative ? UINT64_C(1) << 31 : (UINT64_C(1) << 31) - 1;
  if (value > limit) ThrowOverflow(text, "Int32");
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

float RuntimeText::ParseSingle(std::string_view text) {
  std::string_view s = Trim(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // std::from_chars takes a leading minus but no plus, so a plus is stepped over here.
  const size_t numberStart = !s.empty() && s.front() == '+' ? 1 : 0;
  size_t digits = 0;
  // Decimal exponent of the first significant digit, to tell overflow from underflow.
  int64_t magnitude = 0;
  bool significant = false;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) {
    if (s[i] != '0') significant = true;
    // Whole digits count up from the first nonzero one and zeros after the point count down: "100"
    // gives 3, "0.001" gives -2.
    if (significant) ++magnitude;
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits) {
      if (s[i] != '0') significant = true;
      if (!significant) --magnitude;
    }
  }
  if (digits == 0) ThrowFormat(text);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i])) ThrowFormat(text);
    int64_t exponent = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      // Stops growing near a million, far past any float's exponent, so a long run of digits
      // cannot overflow.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    magnitude += negativeExponent ? -exponent : exponent;
  }
  if (i != s.size()) ThrowFormat(text);

  float value = 0;
  const char* first = s.data() + numberStart;
  const auto result = std::from_chars(first, s.data() + s.size(), value, std::chars_format::general);
  // This error covers both too large and too small, and value is left unset. The magnitude
  // decides: "1e39" gives 1 + 39 = 40 and throws, "-1e-50" gives 1 - 50 = -49 and becomes negative
  // zero.
  if (result.ec == std::errc::result_out_of_range) {
    if (significant && magnitude > 0) ThrowOverflow(text, "Single");
    return s[0] == '-' ? -0.0f : 0.0f;
  }
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) ThrowFormat(text);
  if (!std::isfinite(value)) ThrowOverflow(text, "Single");
  return value;
}

}  // namespace base
