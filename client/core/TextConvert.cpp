#include "core/TextConvert.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/Base64.h"
#include "base/Utf16.h"

namespace {

constexpr size_t kQuotedLimit = 64;

std::string Quoted(std::string_view text) {
  std::string out = "'";
  out.append(text.substr(0, kQuotedLimit));
  if (text.size() > kQuotedLimit) out.append("...");
  out.push_back('\'');
  return out;
}

[[noreturn]] void ThrowFormat(std::string_view text) {
  throw TextConvert::FormatException("Input string was not in a correct format: " + Quoted(text));
}

[[noreturn]] void ThrowOverflow(std::string_view text, const char* type) {
  throw TextConvert::OverflowException(std::string("Value was either too large or too small for ") + type + ": " +
                                       Quoted(text));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TextConvert::IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TextConvert::Trim(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TextConvert::WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

int32_t TextConvert::ParseInt32(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && IsWhiteSpace(*p)) ++p;
  while (end > p && IsWhiteSpace(end[-1])) --end;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end) ThrowFormat(text);
  uint64_t value = 0;
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9) ThrowFormat(text);
    // Past the range already: keep checking that the rest are digits, stop growing.
    if (value <= UINT64_C(1) << 40) value = value * 10 + digit;
  }
  const uint64_t limit = negative ? UINT64_C(1) << 31 : (UINT64_C(1) << 31) - 1;
  if (value > limit) ThrowOverflow(text, "Int32");
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

float TextConvert::ParseSingle(std::string_view text) {
  std::string_view s = Trim(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t numberStart = !s.empty() && s.front() == '+' ? 1 : 0;
  size_t digits = 0;
  // Decimal exponent of the first significant digit, to tell overflow from underflow.
  int64_t magnitude = 0;
  bool significant = false;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) {
    if (s[i] != '0') significant = true;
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
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    magnitude += negativeExponent ? -exponent : exponent;
  }
  if (i != s.size()) ThrowFormat(text);

  float value = 0;
  const char* first = s.data() + numberStart;
  const auto result = std::from_chars(first, s.data() + s.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (significant && magnitude > 0) ThrowOverflow(text, "Single");
    return s[0] == '-' ? -0.0f : 0.0f;
  }
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) ThrowFormat(text);
  if (!std::isfinite(value)) ThrowOverflow(text, "Single");
  return value;
}

namespace {

// One "{index[,alignment][:format]}" item starting at pattern[start] == '{'. Answers the
// position after the closing brace, or npos when the item is malformed.
size_t ParseItem(std::string_view pattern, size_t start, size_t& index, long& alignment) {
  size_t i = start + 1;
  if (i >= pattern.size() || !IsDigit(pattern[i])) return std::string_view::npos;
  index = 0;
  while (i < pattern.size() && IsDigit(pattern[i])) {
    index = index * 10 + static_cast<size_t>(pattern[i] - '0');
    if (index > 1000000) return std::string_view::npos;
    ++i;
  }
  while (i < pattern.size() && pattern[i] == ' ') ++i;
  alignment = 0;
  if (i < pattern.size() && pattern[i] == ',') {
    ++i;
    while (i < pattern.size() && pattern[i] == ' ') ++i;
    bool negative = false;
    if (i < pattern.size() && pattern[i] == '-') negative = true, ++i;
    if (i >= pattern.size() || !IsDigit(pattern[i])) return std::string_view::npos;
    while (i < pattern.size() && IsDigit(pattern[i])) {
      alignment = alignment * 10 + (pattern[i] - '0');
      if (alignment > 1000000) return std::string_view::npos;
      ++i;
    }
    if (negative) alignment = -alignment;
    while (i < pattern.size() && pattern[i] == ' ') ++i;
  }
  if (i < pattern.size() && pattern[i] == ':') {
    // Text arguments ignore the format string; it only has to be closed.
    while (i < pattern.size() && pattern[i] != '}') {
      if (pattern[i] == '{') return std::string_view::npos;
      ++i;
    }
  }
  if (i >= pattern.size() || pattern[i] != '}') return std::string_view::npos;
  return i + 1;
}

}  // namespace

std::string TextConvert::Format(std::string_view pattern, std::span<const std::string> args) {
  std::string out;
  out.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out.push_back(c);
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t index = 0;
      long alignment = 0;
      const size_t end = ParseItem(pattern, i, index, alignment);
      if (end != std::string_view::npos && index < args.size()) {
        const std::string& arg = args[index];
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        const size_t pad = width > arg.size() ? width - arg.size() : 0;
        if (alignment > 0) out.append(pad, ' ');
        out.append(arg);
        if (alignment < 0) out.append(pad, ' ');
        i = end;
        continue;
      }
      if (end != std::string_view::npos) {
        out.append(pattern.substr(i, end - i));
        i = end;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::string TextConvert::Base64Encode(std::string_view bytes) { return base::Base64::Encode(bytes); }

std::optional<std::string> TextConvert::Base64Decode(std::string_view text) { return base::Base64::Decode(text); }

std::u16string TextConvert::Utf16FromUtf8(std::string_view text) { return base::Utf16::FromUtf8(text); }

size_t TextConvert::Utf8PrefixWithin(std::string_view text, size_t units) {
  return base::Utf16::PrefixWithin(text, units);
}
