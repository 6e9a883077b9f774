/*
 * Offers text parsing, formatting and encoding in one place. Most methods pass straight to the
 * base library; composite formatting is done here. Format scans the pattern once from left to
 * right and asks ParseItem to read each placeholder, and what can't be filled in is copied
 * through.
 */
#include "core/TextConvert.h"

#include <string>

#include "base/Base64.h"
#include "base/RuntimeText.h"
#include "base/Utf16.h"

bool TextConvert::IsWhiteSpace(char c) { return base::RuntimeText::IsWhiteSpace(c); }

std::string_view TextConvert::Trim(std::string_view text) { return base::RuntimeText::Trim(text); }

std::string_view TextConvert::WithoutByteOrderMark(std::string_view text) {
  return base::RuntimeText::WithoutByteOrderMark(text);
}

int32_t TextConvert::ParseInt32(std::string_view text) { return base::RuntimeText::ParseInt32(text); }

float TextConvert::ParseSingle(std::string_view text) { return base::RuntimeText::ParseSingle(text); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "{index[,alignment][:format]}" item starting at pattern[start] == '{'. Answers the
// position after the closing brace, or npos when the item is malformed.
size_t ParseItem(std::string_view pattern, size_t start, size_t& index, long& alignment) {
  // For "{1,-5}" at start 0 this sets index 1 and alignment -5 and returns 6. After npos the two
  // outputs may be partly written and must not be used.
  size_t i = start + 1;
  if (i >= pattern.size() || !IsDigit(pattern[i])) return std::string_view::npos;
  index = 0;
  while (i < pattern.size() && IsDigit(pattern[i])) {
    index = index * 10 + static_cast<size_t>(pattern[i] - '0');
    // Checked after each digit, so a long run of digits is rejected before the number can
    // overflow.
    if (index > 1000000) return std::string_view::npos;
    ++i;
  }
  while (i < pattern.size() && pattern[i] == ' ') ++i;
  alignment = 0;
  if (i < pattern.size() && pattern[i] == ',') {
    ++i;
    while (i < pattern.size() && pattern[i] == ' ') ++i;
    // The sign is kept aside and applied after the digits, so the limit below only has to test
    // positive values.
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
      // An opening brace inside the format part makes the whole item malformed.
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
    // Doubled braces are taken before placeholders, so "{{0}}" comes out as "{0}" and no argument
    // is used.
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
        // The sign only picks the side: "ab" with alignment -5 has width 5 and length 2, so 3
        // spaces follow it; with 5 they come first. An argument longer than the width is kept
        // whole.
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        const size_t length = base::Utf16::Units(arg);
        const size_t pad = width > length ? width - length : 0;
        if (alignment > 0) out.append(pad, ' ');
        out.append(arg);
        if (alignment < 0) out.append(pad, ' ');
        i = end;
        continue;
      }
      // A well-formed item without an argument is copied in one piece: "{3}" with two arguments
      // stays "{3}".
      if (end != std::string_view::npos) {
        out.append(pattern.substr(i, end - i));
        i = end;
        continue;
      }
    }
    // After a malformed item only its opening brace is copied and scanning goes on right behind
    // it, so in "{x {0}" the later placeholder is still filled.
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
